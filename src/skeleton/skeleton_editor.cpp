/*
 * Sets the editor up and runs its passes. Setup loads skin, widgets, skeleton and animation, in
 * that order, and leaves at least a root bone to edit. A full pass first lets the mouse, keys and
 * check boxes change the module, then shows the view and the timeline, and only then steps the
 * frame and runs the button's command, so the results of those last two appear in the next pass.
 * Both passes do nothing until setup has stored the two panels.
 */
#include "skeleton/skeleton_module.h"

#include "skeleton/animation_files.h"
#include "skeleton/editor_input.h"
#include "skeleton/editor_view.h"
#include "skeleton/editor_widgets.h"
#include "skeleton/frame_strip.h"
#include "skeleton/skeleton_commands.h"
#include "skeleton/skeleton_files.h"
#include "skeleton/skin_files.h"

#include <utility>

// Copies the current bone's visibility and its stored keys at the current frame into the widgets.
// These are the key values, not the blended pose. With no bone or a frame out of range the widgets
// keep what they show.
void syncWidgets(SkeletonModule& m) {
  const Bone* bone = currentBone(m);
  if (!bone) return;
  if (CheckBox* box = editCheckBox(m, kVisibleBox)) box->checked = bone->visible;
  if (NumberInput* box = editNumberInput(m, kAngleInput)) box->value = static_cast<float>(bone->angleKeys[m.currentFrame]);
  if (NumberInput* box = editNumberInput(m, kLengthInput)) box->value = static_cast<float>(bone->lengthKeys[m.currentFrame]);
}

void skeletonSetup(SkeletonModule& m, Document& document, Panel& viewPanel, Panel& timelinePanel) {
  m.viewPanel = &viewPanel;
  m.timelinePanel = &timelinePanel;
  std::string skinNote;
  loadSkin(m.skin, m.skinName, &document, skinNote);
  std::string guiNote;
  loadGui(m.edit, "edit", &guiNote);
  // Needs both the skin's folders and the loaded widgets, so it follows the two loads.
  if (DropBox* box = folderDropBox(m)) setDropBoxItems(*box, m.skin.folders);
  if (!loadSkeleton(m) && m.bones.empty()) {
    // Without a skeleton file there is still a root to hang new bones from.
    m.bones.resize(1);
    initBone(m.bones[0], m.lastFrame, 0, "root", 90, 10, Vec2{});
    m.drawOrder = {0};
  }
  // Kept aside because m.message is chosen at the end, where widget trouble comes before skin
  // trouble and skin trouble before this.
  std::string skeletonNote = m.message;
  // The shipped walk comes up with the shipped skeleton; without it the animation is one frame.
  std::string animationNote;
  loadAnimation(m.animationName, m.skeletonName, m.bones, m.lastFrame, animationNote);
  // Sized after the skeleton load, once the number of bones is settled.
  m.clipboard.assign(m.bones.size(), Bone{});
  m.originX = 300;
  m.originY = 100;
  if (CheckBox* box = editCheckBox(m, kPixelPreviewBox)) box->checked = 1;
  if (CheckBox* box = editCheckBox(m, kShowSkinBox)) box->checked = 1;
  // Only trouble is worth showing at start-up.
  m.message = !guiNote.empty() ? guiNote : !skinNote.empty() ? skinNote : skeletonNote;
  syncWidgets(m);
}

namespace {
void stepAndPlay(SkeletonModule& m, int32_t button) {
  if (button == 2) {
    --m.currentFrame;
    syncWidgets(m);
  }
  if (button == 3) {
    ++m.currentFrame;
    syncWidgets(m);
  }
  // With playDelay 2 the counter runs 0, 1, 2, 0, so playing moves on every third pass; with 0 it
  // moves on every pass.
  if (m.playCounter >= m.playDelay && m.play) {
    ++m.currentFrame;
    syncWidgets(m);
  }
  if (++m.playCounter > m.playDelay) m.playCounter = 0;
  // Steps may overshoot by one and are wrapped here: with lastFrame 8, going back from 0 gives -1
  // and then 8. At -1 the earlier syncWidgets found no bone, so it is called again.
  if (m.currentFrame < 0) {
    m.currentFrame = m.lastFrame;
    syncWidgets(m);
  }
  if (m.currentFrame > m.lastFrame) {
    m.currentFrame = 0;
    syncWidgets(m);
  }
  if (button == 18) ++m.playDelay;
  if (button == 17 && m.playDelay > 0) --m.playDelay;
}
}  // namespace

void skeletonIdlePass(SkeletonModule& m) {
  if (!m.viewPanel || !m.timelinePanel) return;
  // Keeps the play rhythm counting without moving the frame.
  if (++m.playCounter > m.playDelay) m.playCounter = 0;
}

void skeletonPass(SkeletonModule& m, InputState& input, OverlayWindow& overlay) {
  if (!m.viewPanel || !m.timelinePanel) return;
  // A copy, so every step below sees the same key even if lastKey changes during the pass.
  const std::string key = m.viewPanel->lastKey;
  aimCurrentBone(m);
  pickBone(m);
  followFolderChoice(m);
  zoomKeys(m, key);
  readCheckBoxes(m);
  angleKeys(m, key);
  lengthKeys(m, key);
  turnWholeAnimation(m, key);
  scrollView(m);
  moveReference(m);
  referenceScaleKeys(m, key);
  resetViewKey(m, key);
  offsetKeys(m, key);
  showSkeletonView(m, overlay);
  scrollFrameStrip(m);
  // Follows the scroll, which decides where the cells lie, and comes before the widgets are read,
  // since a click on a cell also changes the number inputs.
  const FrameStripClick click = clickFrameStrip(m);
  const int32_t button = updateGui(m.edit, m.timelinePanel->mouse);
  Panel& timeline = *m.timelinePanel;
  PanelInputKey shown;
  addPanelImage(shown, timeline);
  addFrameStripState(shown, m, click);
  addGuiState(shown, m.edit);
  // The key gathers what the timeline shows, so an unchanged one skips the redraw.
  if (panelInputsChanged(timeline, std::move(shown))) {
    clearPanelImage(timeline);
    drawFrameStrip(m, click);
    drawGui(m.edit, timeline.image);
    settlePanelDamage(timeline);
  }
  stepAndPlay(m, button);
  runEditCommands(m, input, button);
}
