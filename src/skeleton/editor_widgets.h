#pragma once
#include "skeleton/skeleton_module.h"

// The "edit" widgets by role; nullptr when the loaded set lacks one, so a damaged
// widget file costs that control, not the program.
enum EditCheckBox : int {
  kShowBonesBox = 0, kPlayBox = 1, kVisibleBox = 2, kPixelPreviewBox = 3, kShowSkinBox = 4,
  kMirrorBox = 5, kSimpleRotationBox = 6, kPasteLengthsBox = 7, kPasteAnglesBox = 8,
  kPasteOffsetsBox = 9, kPasteAllBonesBox = 10,
};
enum EditNumberInput : int { kAngleInput = 0, kLengthInput = 1 };

inline CheckBox* editCheckBox(SkeletonModule& m, int i) {
  return i < static_cast<int>(m.edit.checkBoxes.size()) ? &m.edit.checkBoxes[i] : nullptr;
}
inline NumberInput* editNumberInput(SkeletonModule& m, int i) {
  return i < static_cast<int>(m.edit.numberInputs.size()) ? &m.edit.numberInputs[i] : nullptr;
}
inline DropBox* folderDropBox(SkeletonModule& m) { return m.edit.dropBoxes.empty() ? nullptr : &m.edit.dropBoxes[0]; }
inline bool checkBoxOn(SkeletonModule& m, int i) {
  const CheckBox* box = editCheckBox(m, i);
  return box && box->checked;
}

// The bone being edited, or nullptr before any skeleton exists.
inline Bone* currentBone(SkeletonModule& m) {
  const int c = m.currentBone;
  if (c < 0 || c >= static_cast<int>(m.bones.size())) return nullptr;
  Bone& bone = m.bones[c];
  if (m.currentFrame < 0 || m.currentFrame >= frameListSize(bone)) return nullptr;
  return &bone;
}
