/*
 * Checks how evaluateSkeleton turns keys into angles, lengths and end points for each frame, and
 * how channelValues fills the frames between keys. Angles are in degrees on a y-down plane, so -90
 * points up, and a child's angle adds to its parent's. Results depend on the previous evaluation
 * where offsets are involved.
 */
#include <gtest/gtest.h>

#include "skeleton/pose.h"
#include "skeleton_fixture.h"

namespace {

// The tolerance absorbs rounding in the trigonometry, where a cosine of 90 degrees is not exactly
// 0.
void expectPoint(Vec2 p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(Pose, ChildHangsFromTheEndOfItsParent) {
  std::vector<Bone> bones = makeBones({{0, -90, 20}, {0, 0, 10}});
  evaluateSkeleton(bones);
  expectPoint(bones[0].start[0], 0, 0);
  expectPoint(bones[0].end[0], 0, -20);
  EXPECT_DOUBLE_EQ(bones[1].angle[0], -90);
  expectPoint(bones[1].start[0], 0, -20);
  expectPoint(bones[1].end[0], 0, -30);
}

TEST(Pose, OffsetEntersTwiceOnceSettled) {
  // The parent ends at (5, 5): it starts at (0, 0) and points down-right.
  std::vector<Bone> bones = makeBones({{0, 45, 5 * std::sqrt(2.0)}, {0, 0, 1, Vec2{1, 0}}});
  evaluateSkeleton(bones);
  expectPoint(bones[0].end[0], 5, 5);
  expectPoint(bones[1].start[0], 6, 5);
  // The second evaluation adds the offset again, 5 + 1 + 1 = 7; the third shows that it settles
  // there instead of growing.
  evaluateSkeleton(bones);
  expectPoint(bones[1].start[0], 7, 5);
  evaluateSkeleton(bones);
  expectPoint(bones[1].start[0], 7, 5);
  // The root's own offset doubles the same way.
  bones[0].offsetKeys[0] = Vec2{0, 2};
  evaluateSkeleton(bones);
  evaluateSkeleton(bones);
  expectPoint(bones[0].start[0], 0, 4);
}

TEST(Pose, AnglesBlendLinearlyBetweenKeys) {
  std::vector<Bone> bones = makeBones({{0, 0, 10}}, 4);
  bones[0].angleKeys[4] = 40;
  evaluateSkeleton(bones);
  EXPECT_DOUBLE_EQ(bones[0].angle[1], 10);
  EXPECT_DOUBLE_EQ(bones[0].angle[2], 20);
  EXPECT_DOUBLE_EQ(bones[0].angle[3], 30);
  // No wrap-around: from 350 to 10 the angle sweeps back through 180.
  bones[0].angleKeys[0] = 350;
  bones[0].angleKeys[4] = 10;
  evaluateSkeleton(bones);
  EXPECT_DOUBLE_EQ(bones[0].angle[2], 180);
}

TEST(Pose, ChannelsWithoutEndKeysHoldTheNearestKeyOrTheRest) {
  struct Case {
    std::vector<uint8_t> keyed;
    std::vector<double> expected;
  };
  // Unkeyed frames hold values too, and these must be ignored: the first case gives 2 throughout
  // despite the 5 at frame 4. The rest value -7 lies outside the keys, so it cannot be mistaken
  // for one.
  const std::vector<double> keys = {1, 2, 3, 4, 5};
  const Case cases[] = {
      {{0, 1, 0, 0, 0}, {2, 2, 2, 2, 2}},    // one key in the middle
      {{0, 0, 1, 0, 1}, {3, 3, 3, 4, 5}},    // no key at frame 0
      {{1, 0, 1, 0, 0}, {1, 2, 3, 3, 3}},    // no key at the last frame
      {{0, 0, 0, 0, 0}, {-7, -7, -7, -7, -7}},  // no key at all: the rest value
  };
  for (const Case& c : cases) {
    const std::vector<double> values = channelValues(keys, c.keyed, -7);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_DOUBLE_EQ(values[i], c.expected[i]) << "frame " << i;
  }
}

TEST(Pose, RootLengthDoesNotAnimate) {
  std::vector<Bone> bones = makeBones({{0, 0, 10}, {0, 0, 10}}, 2);
  for (Bone& bone : bones) bone.lengthKeys[2] = 30;
  evaluateSkeleton(bones);
  // Both bones have keys of 10 and 30, but only the child reaches the halfway value 20.
  EXPECT_DOUBLE_EQ(bones[0].length[1], 10);
  EXPECT_DOUBLE_EQ(bones[1].length[1], 20);
}

TEST(Pose, BoneWithoutUsableParentIsPlacedLikeARoot) {
  std::vector<Bone> bones = makeBones({{0, 0, 10}, {0, 0, 5}, {7, 90, 3}});
  evaluateSkeleton(bones);
  // Parent 7 does not exist among three bones. Hanging from bone 0 instead would start this one at
  // (10, 0).
  expectPoint(bones[2].start[0], 0, 0);
  expectPoint(bones[2].end[0], 0, 3);
}

}  // namespace
