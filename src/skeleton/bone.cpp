/*
 * Sizes and resets a bone's per-frame lists and looks up its parent. Each list gets lastFrame + 1
 * entries in one place, so one frame index serves them all.
 */
#include "skeleton/bone.h"

bool frameCountAcceptable(int64_t boneCount, int64_t lastFrame) {
  if (lastFrame < 0 || lastFrame >= kMaxAnimationFrames) return false;
  return boneCount * (lastFrame + 1) <= kMaxBoneFrames;
}

namespace {
void resetFrames(Bone& bone, int32_t lastFrame) {
  const size_t n = static_cast<size_t>(lastFrame) + 1;
  bone.start.assign(n, Vec2{});
  bone.end.assign(n, Vec2{});
  bone.offset.assign(n, Vec2{});
  bone.angle.assign(n, 0.0);
  bone.length.assign(n, 0.0);
  bone.offsetKeys.assign(n, bone.restOffset);
  bone.angleKeys.assign(n, bone.restAngle);
  bone.lengthKeys.assign(n, bone.restLength);
  bone.angleKeyed.assign(n, 0);
  bone.offsetKeyed.assign(n, 0);
  bone.lengthKeyed.assign(n, 0);
  // The first and last frames start keyed at the rest pose; with lastFrame 0 they are the same
  // entry, set twice.
  for (size_t i : {size_t(0), n - 1}) {
    bone.angleKeyed[i] = 1;
    bone.offsetKeyed[i] = 1;
    bone.lengthKeyed[i] = 1;
  }
}
}  // namespace

void initBone(Bone& bone, int32_t lastFrame, int32_t parentIndex, const std::string& name, double restAngle,
              double restLength, Vec2 restOffset) {
  // Rest values go first, because resetFrames fills the key lists from them.
  bone.restAngle = restAngle;
  bone.restLength = restLength;
  bone.restOffset = restOffset;
  resetFrames(bone, lastFrame);
  bone.visible = 1;
  bone.parentIndex = parentIndex;
  bone.name = name;
}

// Existing keys are lost, even when the count stays the same.
void setFrameCount(std::vector<Bone>& bones, int32_t lastFrame) {
  for (Bone& bone : bones) resetFrames(bone, lastFrame);
}

const Bone* parentOf(const std::vector<Bone>& bones, int b) {
  if (b <= 0 || b >= static_cast<int>(bones.size())) return nullptr;
  const int p = bones[b].parentIndex;
  // A parent must come earlier in the list, so following parents upward always ends.
  if (p < 0 || p >= b) return nullptr;
  return &bones[p];
}

int frameListSize(const Bone& bone) { return static_cast<int>(bone.angleKeys.size()); }
