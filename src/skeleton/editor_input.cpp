/*
 * Turns the mouse state and the pass's key into changes of the skeleton module: its view, its
 * selection and the current bone's keys. Bone edits go into the key lists at the current frame,
 * while the evaluated joints and angles are only read here. The angle and length inputs are copied
 * into the keys on each call of their steps, so code that changes such a key elsewhere must
 * refresh the input too.
 */
#include "skeleton/editor_input.h"

#include <cmath>
#include "platform/screen.h"
#include "skeleton/editor_widgets.h"

void aimCurrentBone(SkeletonModule& m) {
  Bone* bone = currentBone(m);
  if (!bone || !m.viewPanel->mouse.rightDown) return;
  const int f = m.currentFrame;
  const MouseState& mouse = m.viewPanel->mouse;
  const double dx = (mouse.x - m.originX) / m.zoom - bone->start[f].x;
  const double dy = (mouse.y - m.originY) / m.zoom - bone->start[f].y;
  // Gives 0 degrees for a mouse to the right of the joint and 90 below it: dx 10, dy 0 makes t -90
  // degrees, and the 90 added next brings it to 0.
  const double t = -std::atan2(dx, dy);
  // The key is relative to the parent but angle is absolute, so only the difference is added: a
  // target of 90 with an evaluated 60 raises the key by 30.
  bone->angleKeys[f] += kDegreesPerRadian * t + 90 - bone->angle[f];
  bone->angleKeyed[f] = 1;
  syncWidgets(m);
}

void pickBone(SkeletonModule& m) {
  const MouseState& mouse = m.viewPanel->mouse;
  const int n = static_cast<int>(m.bones.size());
  if (!mouse.leftReleased || n == 0) return;
  const int f = m.currentFrame;
  auto hit = [&](const Bone& bone) {
    // A bone whose list lacks this frame cannot be hit.
    if (f < 0 || f >= static_cast<int>(bone.start.size())) return false;
    const double vx = m.zoom * bone.start[f].x + m.originX, vy = m.zoom * bone.start[f].y + m.originY;
    return std::fabs(mouse.x - vx) < 6 && std::fabs(mouse.y - vy) < 6;
  };
  // The bone list may have become shorter since the last pick.
  if (m.pickStart < 0 || m.pickStart >= n) m.pickStart = 0;
  // From pickStart to the end, then once more from the first bone.
  for (int round = 0; round < 2; ++round) {
    for (int b = m.pickStart; b < n; ++b) {
      if (!hit(m.bones[b])) continue;
      m.currentBone = b;
      // The next search starts behind this bone, so joints on one spot alternate: with bones 1 and
      // 4 of 5 stacked, clicks pick 1, 4, then 1 again.
      m.pickStart = (b + 1 < n) ? b + 1 : 0;
      syncWidgets(m);
      return;
    }
    // A round that began at bone 0 has tested the whole list.
    if (m.pickStart == 0) return;
    m.pickStart = 0;
  }
}

void followFolderChoice(SkeletonModule& m) {
  const DropBox* box = folderDropBox(m);
  if (!box) return;
  const int selected = box->selected;
  if (selected != m.lastFolderSelection && selected >= 0 && selected < folderCount(m.skin))
    selectFolder(m.skin, selected, true);
  // Remembered even when out of range, so a folder is selected only when the choice changes, not
  // on each pass.
  m.lastFolderSelection = selected;
}

void zoomKeys(SkeletonModule& m, const std::string& key) {
  if (key == "z" && m.zoom > 1.0) m.zoom -= 0.1;
  if (key == "x" && m.zoom < 12) m.zoom += 0.1;
  // Catches a step that goes too low: 1.05 less 0.1 becomes 1.0.
  if (m.zoom < 1.0) m.zoom = 1.0;
}

void readCheckBoxes(SkeletonModule& m) {
  m.showBones = checkBoxOn(m, kShowBonesBox);
  m.play = checkBoxOn(m, kPlayBox);
  if (Bone* bone = currentBone(m); bone && editCheckBox(m, kVisibleBox)) bone->visible = checkBoxOn(m, kVisibleBox);
  m.pixelPreview = checkBoxOn(m, kPixelPreviewBox);
  m.showSkin = checkBoxOn(m, kShowSkinBox);
  m.mirrorReference = checkBoxOn(m, kMirrorBox);
  m.simpleRotation = checkBoxOn(m, kSimpleRotationBox);
}

namespace {
// A key step on a number input that marks the current frame keyed, then the input becomes the key.
void stepKeyInput(SkeletonModule& m, int input, const std::string& key, const char* down, const char* up,
                  std::vector<double>& keys, std::vector<uint8_t>& keyed) {
  NumberInput* box = editNumberInput(m, input);
  if (!box) return;
  const int f = m.currentFrame;
  if (key == down) {
    box->value = static_cast<float>(box->value - 0.5);
    keyed[f] = 1;
  } else if (key == up) {
    box->value = static_cast<float>(box->value + 0.5);
    keyed[f] = 1;
  }
  // Runs without a key press too, so a value typed into the input reaches the key; only a step
  // marks the frame keyed.
  keys[f] = box->value;
}
}  // namespace

void angleKeys(SkeletonModule& m, const std::string& key) {
  if (Bone* bone = currentBone(m)) stepKeyInput(m, kAngleInput, key, "a", "s", bone->angleKeys, bone->angleKeyed);
}

void lengthKeys(SkeletonModule& m, const std::string& key) {
  if (Bone* bone = currentBone(m)) stepKeyInput(m, kLengthInput, key, "e", "r", bone->lengthKeys, bone->lengthKeyed);
}

void turnWholeAnimation(SkeletonModule& m, const std::string& key) {
  Bone* bone = currentBone(m);
  if (!bone) return;
  const double step = (key == "q") ? -0.5 : (key == "w") ? 0.5 : 0.0;
  if (step != 0)
    for (double& angle : bone->angleKeys) angle += step;
  // Without this, the next angleKeys call would put the input's old value back into the current
  // frame's key.
  if (NumberInput* box = editNumberInput(m, kAngleInput)) box->value = static_cast<float>(bone->angleKeys[m.currentFrame]);
}

void scrollView(SkeletonModule& m) {
  // Moves by about one model unit, since zoom is the number of pixels per unit.
  if (keyHeld(kScanUp)) m.originY = static_cast<int32_t>(std::nearbyint(m.originY + m.zoom));
  if (keyHeld(kScanDown)) m.originY = static_cast<int32_t>(std::nearbyint(m.originY - m.zoom));
  if (keyHeld(kScanRight)) m.originX = static_cast<int32_t>(std::nearbyint(m.originX - m.zoom));
  if (keyHeld(kScanLeft)) m.originX = static_cast<int32_t>(std::nearbyint(m.originX + m.zoom));
}

void moveReference(SkeletonModule& m) {
  const MouseState& mouse = m.viewPanel->mouse;
  if (!mouse.middleHeld) return;
  // The reference position is multiplied by previewScale when drawn, so a drag of 10 pixels at
  // scale 2 adds 5.
  m.previewX = static_cast<int32_t>(std::nearbyint(m.previewX + (mouse.x - mouse.previousX) / m.previewScale));
  m.previewY = static_cast<int32_t>(std::nearbyint(m.previewY + (mouse.y - mouse.previousY) / m.previewScale));
}

void referenceScaleKeys(SkeletonModule& m, const std::string& key) {
  // The lower bound keeps the scale above zero, which moveReference divides by.
  if (key == "c" && m.previewScale > 0.4) m.previewScale -= 0.1;
  if (key == "v" && m.previewScale < 12) m.previewScale += 0.1;
}

void resetViewKey(SkeletonModule& m, const std::string& key) {
  if (key != "r") return;
  m.originX = 300;
  m.originY = 100;
}

void offsetKeys(SkeletonModule& m, const std::string& key) {
  Bone* bone = currentBone(m);
  if (!bone) return;
  Vec2& offset = bone->offsetKeys[m.currentFrame];
  if (key == "k") offset.y += 0.1;
  else if (key == "i") offset.y -= 0.1;
  else if (key == "j") offset.x -= 0.1;
  else if (key == "l") offset.x += 0.1;
  else return;
  // Other keys have returned above, so they leave the frame's keyed flag as it was.
  bone->offsetKeyed[m.currentFrame] = 1;
}
