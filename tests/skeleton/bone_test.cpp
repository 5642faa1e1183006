/*
 * Checks how a bone stores its animation and how it finds its parent. Each channel (angle, offset,
 * length) has a list of values and a matching list of keyed flags, indexed by frame. The number
 * given to initBone and setFrameCount is the last frame, so the lists hold one entry more.
 */
#include <gtest/gtest.h>

#include "skeleton/bone.h"

namespace {

TEST(Bone, OneFrameBoneIsKeyedInEveryChannel) {
  Bone bone;
  // Last frame 0 leaves a single entry that is both first and last, hence keyed in all channels.
  initBone(bone, 0, 3, "arm", 45, 12, Vec2{1, 2});
  ASSERT_EQ(frameListSize(bone), 1);
  EXPECT_EQ(bone.angleKeyed[0], 1);
  EXPECT_EQ(bone.offsetKeyed[0], 1);
  EXPECT_EQ(bone.lengthKeyed[0], 1);
  EXPECT_EQ(bone.angleKeys[0], 45);
  EXPECT_EQ(bone.lengthKeys[0], 12);
  EXPECT_EQ(bone.offsetKeys[0].y, 2);
  EXPECT_EQ(bone.parentIndex, 3);
  EXPECT_EQ(bone.name, "arm");
  EXPECT_EQ(bone.visible, 1);
}

TEST(Bone, SetFrameCountDiscardsKeysAndKeysOnlyTheEnds) {
  std::vector<Bone> bones(2);
  initBone(bones[0], 3, 0, "root", 90, 20, Vec2{});
  initBone(bones[1], 3, 0, "child", -30, 7, Vec2{0.5, -1});
  // A key at an inner frame, which the new frame count must wipe out: afterwards every frame holds
  // the rest pose again.
  bones[1].angleKeys[2] = 999;
  bones[1].angleKeyed[2] = 1;
  bones[1].visible = 0;

  setFrameCount(bones, 10);
  for (const Bone& bone : bones) {
    ASSERT_EQ(frameListSize(bone), 11);
    ASSERT_EQ(bone.start.size(), 11u);
    ASSERT_EQ(bone.lengthKeyed.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
      const uint8_t ends = (i == 0 || i == 10);
      EXPECT_EQ(bone.angleKeyed[i], ends) << i;
      EXPECT_EQ(bone.offsetKeyed[i], ends) << i;
      EXPECT_EQ(bone.lengthKeyed[i], ends) << i;
      EXPECT_EQ(bone.angleKeys[i], bone.restAngle) << i;
      EXPECT_EQ(bone.lengthKeys[i], bone.restLength) << i;
      EXPECT_EQ(bone.offsetKeys[i].x, bone.restOffset.x) << i;
      EXPECT_EQ(bone.offsetKeys[i].y, bone.restOffset.y) << i;
    }
  }
  EXPECT_EQ(bones[1].visible, 0);  // only the animation is reset
  EXPECT_EQ(bones[1].name, "child");
}

TEST(Bone, CopyIsDeep) {
  Bone source;
  initBone(source, 4, 0, "b", 10, 5, Vec2{});
  Bone copy = source;
  // One list from each channel is changed in the copy; shared storage would show the change in the
  // source as well.
  copy.angleKeys[2] = 77;
  copy.offsetKeys[1].x = 3;
  copy.lengthKeyed[3] = 1;
  EXPECT_EQ(source.angleKeys[2], 10);
  EXPECT_EQ(source.offsetKeys[1].x, 0);
  EXPECT_EQ(source.lengthKeyed[3], 0);
}

TEST(Bone, ParentMustBeAnEarlierBone) {
  std::vector<Bone> bones(4);
  // Every bone starts with parent 0, bone 0 included. Being its own parent is not being earlier,
  // so parentOf gives null for it and it acts as the root.
  for (int i = 0; i < 4; ++i) initBone(bones[i], 0, 0, "b", 0, 1, Vec2{});
  bones[1].parentIndex = 0;
  bones[2].parentIndex = 3;   // later bone: not computed yet in index order
  bones[3].parentIndex = -1;  // out of range
  EXPECT_EQ(parentOf(bones, 0), nullptr);
  EXPECT_EQ(parentOf(bones, 1), &bones[0]);
  EXPECT_EQ(parentOf(bones, 2), nullptr);
  EXPECT_EQ(parentOf(bones, 3), nullptr);
}

}  // namespace
