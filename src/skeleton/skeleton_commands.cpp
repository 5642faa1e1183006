/*
 * Carries out the edit panel's buttons and the copy and paste keys. Most commands come in two
 * halves: one asks the question and stops if it is cancelled, the other checks the answer and
 * changes the module, so the second half can run without a prompt. Bones are referred to by index
 * in parentIndex, drawOrder, currentBone and the clipboard, so a step that adds or removes bones
 * has to keep those indices in line. Steps that change what the widgets show end in syncWidgets,
 * and refusals are explained in m.message while the old state stays.
 */
#include "skeleton/skeleton_commands.h"

#include <utility>
#include "platform/screen.h"
#include "skeleton/animation_files.h"
#include "skeleton/editor_widgets.h"
#include "skeleton/frame_render.h"
#include "skeleton/safe_names.h"
#include "skeleton/skeleton_files.h"
#include "skeleton/skin_files.h"
#include "skeleton/typed_answer.h"

namespace {
// Compares the first byte only; an empty key text matches no code.
bool keyTextHasCode(const std::string& key, int code) {
  return !key.empty() && static_cast<unsigned char>(key[0]) == code;
}
bool eitherPanelKey(const SkeletonModule& m, int code) {
  return keyTextHasCode(m.viewPanel->lastKey, code) || keyTextHasCode(m.timelinePanel->lastKey, code);
}
// An outside frame goes back to 0, not to the nearest end: frame 8 with lastFrame 5 becomes 0.
void clampFrame(SkeletonModule& m) {
  if (m.currentFrame > m.lastFrame || m.currentFrame < 0) m.currentFrame = 0;
}
// Keeps one blank entry per bone, so the clipboard's indices match the skeleton while there is
// nothing to paste.
void emptyClipboard(SkeletonModule& m) { m.clipboard.assign(m.bones.size(), Bone{}); }
}  // namespace

void commandSaveSkeleton(SkeletonModule& m, const InputState& input) {
  // Only whether the question was answered counts; the typed text is not used.
  if (!askText(input, "Enter to confirm: ")) return;
  saveSkeleton(m);
}

void setAnimationLength(SkeletonModule& m, int32_t lastFrame) {
  if (lastFrame < 0) {
    m.message = "A frame count below 0 is refused; keeping " + std::to_string(m.lastFrame);
    return;
  }
  // Both refusals come before the first change, so a refused count leaves bones, frame and widgets
  // as they were.
  if (!frameCountAcceptable(static_cast<int64_t>(m.bones.size()), lastFrame)) {
    m.message = std::to_string(lastFrame) + " frames are too many for this skeleton; keeping " + std::to_string(m.lastFrame);
    return;
  }
  m.lastFrame = lastFrame;
  // The key lists are resized before the frame is clamped and the widgets synced, because
  // syncWidgets reads the keys at the current frame.
  setFrameCount(m.bones, lastFrame);
  clampFrame(m);
  m.message.clear();
  syncWidgets(m);
}

void commandFrameCount(SkeletonModule& m, const InputState& input) {
  const WholeNumberAnswer answer = askWholeNumber(input, "Enter number of frames: ");
  if (answer.cancelled) return;
  // Anything but a whole number would set one frame and wipe every key.
  if (!answer.whole) {
    m.message = "\"" + answer.typed + "\" is not a whole number of frames; keeping " + std::to_string(m.lastFrame);
    return;
  }
  setAnimationLength(m, answer.value);
}

void addBone(SkeletonModule& m, const std::string& answer) {
  const int n = static_cast<int>(m.bones.size());
  // Checks the size the skeleton would have with the new bone, before anything grows.
  if (n >= kMaxBones || !frameCountAcceptable(n + 1, m.lastFrame)) {
    m.message = "No more bones: the skeleton has " + std::to_string(n);
    return;
  }
  const std::string name = answer.empty() ? "bone" + std::to_string(n) : answer;
  // The first bone of an empty skeleton is the root; every later one hangs from the current bone.
  const int32_t parent = (n == 0) ? 0 : m.currentBone;
  m.drawOrder.resize(n + 1);
  m.bones.resize(n + 1);
  // The new bone takes the highest index, so its parent comes before it, as evaluateSkeleton
  // needs. It is also last in the draw order and becomes the current bone, so a following addBone
  // hangs from it.
  initBone(m.bones[n], m.lastFrame, parent, name, 90, 10, Vec2{0, 0});
  m.drawOrder[n] = n;
  m.currentBone = n;
  syncWidgets(m);
}

void commandAddBone(SkeletonModule& m, const InputState& input) {
  if (const auto name = askText(input, "Enter a name for the bone: ")) addBone(m, *name);
}

// Removes the current bone and closes the gap in the indices, handing its children to its parent.
// Deleting bone 2 turns the draw order {0, 2, 4, 1, 3} into {0, 3, 1, 2}. The root, bone 0, cannot
// be deleted, so a parent is left to take the children.
void deleteCurrentBone(SkeletonModule& m) {
  const int n = static_cast<int>(m.bones.size());
  const int c = m.currentBone;
  if (n < 2 || c <= 0 || c >= n) return;
  // Read before the erase. It needs no shift itself, since a parent's index is below its child's.
  const int32_t p = m.bones[c].parentIndex;
  std::vector<int32_t> order;
  for (int32_t b : m.drawOrder)
    if (b != c) order.push_back(b > c ? b - 1 : b);
  m.drawOrder = std::move(order);
  m.bones.erase(m.bones.begin() + c);
  for (Bone& bone : m.bones) {
    if (bone.parentIndex > c) --bone.parentIndex;
    else if (bone.parentIndex == c) bone.parentIndex = p;
  }
  // Needed when the last bone was deleted; otherwise the index stays and now means the bone that
  // moved into the gap.
  if (m.currentBone > static_cast<int>(m.bones.size()) - 1) m.currentBone = static_cast<int>(m.bones.size()) - 1;
  if (m.pickStart >= static_cast<int>(m.bones.size())) m.pickStart = 0;
  syncWidgets(m);
}

void switchSkeleton(SkeletonModule& m, const std::string& name) {
  // An empty name would put the skeleton at the root of the file system.
  if (!isAcceptableUserName(name)) {
    m.message = "Skeleton name \"" + name + "\" refused (" + userNameRefusal(name) + "); keeping " + m.skeletonName;
    syncWidgets(m);
    return;
  }
  // Set before the load because loadSkeleton gets the name through the module; a failed load does
  // not put the old name back.
  m.skeletonName = name;
  if (loadSkeleton(m)) {
    // Pasting matches bones by index, so poses copied from the previous skeleton must not carry
    // over to this one.
    emptyClipboard(m);
    selectFolder(m.skin, 0, true);
    // The drop box shows the folder being painted.
    if (DropBox* box = folderDropBox(m)) box->selected = 0;
    m.lastFolderSelection = 0;
  } else {
    m.message += "; the current bones are kept under the name " + name;
  }
  syncWidgets(m);
}

void commandLoadSkeleton(SkeletonModule& m, const InputState& input) {
  if (const auto name = askText(input, "Enter skeleton: ")) switchSkeleton(m, *name);
}

void switchAnimation(SkeletonModule& m, const std::string& name) {
  // The name changes only on success, while the clamp and the sync below run either way.
  if (loadAnimation(name, m.skeletonName, m.bones, m.lastFrame, m.message)) m.animationName = name;
  clampFrame(m);
  syncWidgets(m);
}

void commandLoadAnimation(SkeletonModule& m, const InputState& input) {
  if (const auto name = askText(input, "Enter an animation filename: ")) switchAnimation(m, *name);
}

void commandSaveAnimation(SkeletonModule& m, const InputState& input) {
  const auto name = askText(input, "Enter a filename: ");
  // The typed name is used for this file only; m.animationName, which also names the render
  // folder, stays as it was.
  if (name) saveAnimation(*name, m.skeletonName, m.bones, m.lastFrame, m.message);
}

void switchSkin(SkeletonModule& m, const std::string& name) {
  if (!isAcceptableUserName(name)) {
    m.message = "Skin name \"" + name + "\" refused (" + userNameRefusal(name) + "); keeping " + m.skinName;
    return;
  }
  m.skinName = name;
  loadSkin(m.skin, name, nullptr, m.message);
  // The drop box lists the skin's folders, so it is refilled after the load.
  if (DropBox* box = folderDropBox(m)) setDropBoxItems(*box, m.skin.folders);
  m.lastFolderSelection = -1;
}

void commandLoadSkin(SkeletonModule& m, const InputState& input) {
  if (const auto name = askText(input, "Enter a filename: ")) switchSkin(m, *name);
}

void commandSaveSkin(SkeletonModule& m, const InputState& input) {
  if (!askText(input, "Enter to confirm: ")) return;
  saveSkin(m.skin, m.message);
  if (m.message.empty()) m.message = "Saved skin " + m.skin.name;
  // Saving shows folder 0 again; the drop box follows.
  if (DropBox* box = folderDropBox(m)) box->selected = 0;
  m.lastFolderSelection = 0;
}

// Swaps the current bone with its successor. The loop ends one short, so a bone already last stays
// there, and the return is essential: without it the bone would be met again at k + 1 and carried
// to the end.
void drawLater(SkeletonModule& m) {
  for (size_t k = 0; k + 1 < m.drawOrder.size(); ++k) {
    if (m.drawOrder[k] != m.currentBone) continue;
    std::swap(m.drawOrder[k], m.drawOrder[k + 1]);
    return;
  }
}

// Starts at 1 because the first bone in the order has nothing to swap with.
void drawEarlier(SkeletonModule& m) {
  for (size_t k = 1; k < m.drawOrder.size(); ++k) {
    if (m.drawOrder[k] != m.currentBone) continue;
    std::swap(m.drawOrder[k], m.drawOrder[k - 1]);
    return;
  }
}

// Only sets the flag: the number already stored in angleKeys at this frame becomes the key.
void keyAngle(SkeletonModule& m) {
  if (Bone* bone = currentBone(m)) bone->angleKeyed[m.currentFrame] = 1;
}

void unkeyAngle(SkeletonModule& m) {
  Bone* bone = currentBone(m);
  // Only the flag is cleared. The stored number stays, and the pose at this frame comes from the
  // neighbouring keys again.
  if (bone && m.currentFrame > 0 && m.currentFrame < m.lastFrame) bone->angleKeyed[m.currentFrame] = 0;
}

void copyPose(SkeletonModule& m) {
  // Takes every bone with all its frames; clipboardFrame tells which frame a paste reads.
  m.clipboard = m.bones;
  m.clipboardFrame = m.currentFrame;
}

// Copies the ticked channels from the copied frame to the current one, bone by bone with equal
// indices. Copying at frame 4 and pasting at frame 10 with only angles ticked sets angleKeys[10]
// from angleKeys[4] and leaves lengths and offsets alone. The target is marked keyed even if the
// source frame was not.
void pastePose(SkeletonModule& m) {
  const bool lengths = checkBoxOn(m, kPasteLengthsBox), angles = checkBoxOn(m, kPasteAnglesBox);
  const bool offsets = checkBoxOn(m, kPasteOffsetsBox), allBones = checkBoxOn(m, kPasteAllBonesBox);
  const int f = m.currentFrame, from = m.clipboardFrame;
  auto paste = [&](int t) {
    // The clipboard may be shorter than the skeleton if bones were added after the copy; those
    // bones are skipped.
    if (t < 0 || t >= static_cast<int>(m.bones.size()) || t >= static_cast<int>(m.clipboard.size())) return;
    Bone& target = m.bones[t];
    const Bone& copied = m.clipboard[t];
    // A clipboard bone without the copied frame (nothing copied yet) has nothing to give.
    if (from < 0 || from >= frameListSize(copied) || f < 0 || f >= frameListSize(target)) return;
    if (lengths) {
      target.lengthKeys[f] = copied.lengthKeys[from];
      target.lengthKeyed[f] = 1;
    }
    if (angles) {
      target.angleKeys[f] = copied.angleKeys[from];
      target.angleKeyed[f] = 1;
    }
    if (offsets) {
      target.offsetKeys[f] = copied.offsetKeys[from];
      target.offsetKeyed[f] = 1;
    }
  };
  if (allBones) {
    for (int t = 0; t < static_cast<int>(m.bones.size()); ++t) paste(t);
  } else {
    paste(m.currentBone);
  }
  syncWidgets(m);
}

// The tests are separate, not an else chain, because a key can arrive in the same pass as a
// button. Copy stands before paste, so if both come at once the paste uses the fresh copy.
void runEditCommands(SkeletonModule& m, const InputState& input, int32_t button) {
  if (button == 1) commandSaveSkeleton(m, input);
  if (button == 4) commandFrameCount(m, input);
  if (button == 5) commandAddBone(m, input);
  if (button == 6) deleteCurrentBone(m);
  if (button == 7) commandLoadSkeleton(m, input);
  if (button == 8) commandLoadAnimation(m, input);
  if (button == 9) commandRenderFrames(m, input);
  if (button == 10) commandSaveAnimation(m, input);
  if (button == 11) commandLoadSkin(m, input);
  if (button == 12) commandSaveSkin(m, input);
  if (button == 13) drawLater(m);
  if (button == 14) drawEarlier(m);
  if (button == 15) keyAngle(m);
  if (button == 16) unkeyAngle(m);
  if (button == 19 || eitherPanelKey(m, 3)) copyPose(m);
  if (button == 20 || eitherPanelKey(m, 22)) pastePose(m);
  if (button == 0) m.quitAsked = true;
}
