#include <gtest/gtest.h>

#include "skeleton/animation_files.h"
#include "skeleton/safe_names.h"
#include "skeleton/scaled_items.h"
#include "skeleton/skeleton_files.h"
#include "skeleton_fixture.h"

namespace {

// Half a hundredth, the most a stored value can move, and a hair for the binary fractions.
constexpr double kHundredth = 0.005 + 1e-9;

using SkeletonFiles = ScratchDirTest;

TEST(ScaledItems, HundredthsRoundHalvesToEven) {
  const std::pair<double, int64_t> cases[] = {{0.125, 12}, {0.375, 38}, {0.5, 50}, {-0.125, -12},
                                              {90, 9000}, {-0.375, -38}, {12.345678, 1235}};
  for (auto [value, scaled] : cases) EXPECT_EQ(toScaled(value), scaled) << value;
}

TEST(ScaledItems, FlagsReadCaseBlindOrByNumber) {
  const std::string text = "true,FALSE,True,fAlSe,1,0,2.5,\"false\",yes\r\n";
  ItemReader reader;
  openItemText(reader, text);
  const uint8_t expected[] = {1, 0, 1, 0, 1, 0, 1, 0, 0};
  for (uint8_t flag : expected) EXPECT_EQ(readFlagItem(reader), flag);
  EXPECT_EQ(readFlagItem(reader), 0);  // past the end: unkeyed
}

TEST_F(SkeletonFiles, OneBoneSkeletonIsWrittenAsThreeRecords) {
  SkeletonModule m;
  m.skeletonName = "single";
  m.bones.resize(1);
  initBone(m.bones[0], 0, 0, "bone1", 90, 10, Vec2{});
  m.drawOrder = {0};
  ASSERT_TRUE(saveSkeleton(m));  // also creates the missing folder
  EXPECT_EQ(readFile("single/single.skel"), "1\r\n1000,0,\"bone1\",9000,0\r\n0,0\r\n");
}

TEST_F(SkeletonFiles, SkeletonRoundTripsToHundredths) {
  SkeletonModule m;
  m.skeletonName = "rig";
  m.bones = makeBones({{0, 90, 36.004}, {0, -175.126, 18}, {1, 12.5, 0.375, Vec2{-1.234, 4.565}}});
  m.bones[2].name = "Head Piece";
  m.drawOrder = {2, 0, 1};
  ASSERT_TRUE(saveSkeleton(m));

  SkeletonModule back;
  back.skeletonName = "rig";
  back.lastFrame = 3;
  ASSERT_TRUE(loadSkeleton(back));
  ASSERT_EQ(back.bones.size(), 3u);
  EXPECT_EQ(back.drawOrder, (std::vector<int32_t>{2, 0, 1}));
  for (size_t i = 0; i < 3; ++i) {
    const Bone &a = m.bones[i], &b = back.bones[i];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.parentIndex, a.parentIndex);
    EXPECT_NEAR(b.restLength, a.restLength, kHundredth);
    EXPECT_NEAR(b.restAngle, a.restAngle, kHundredth);
    EXPECT_NEAR(b.restOffset.x, a.restOffset.x, kHundredth);
    EXPECT_NEAR(b.restOffset.y, a.restOffset.y, kHundredth);
    // Loaded bones span the current frames, keyed at both ends with their rest values.
    ASSERT_EQ(frameListSize(b), 4);
    EXPECT_EQ(b.angleKeyed[3], 1);
    EXPECT_EQ(b.angleKeyed[1], 0);
    EXPECT_EQ(b.lengthKeys[2], b.restLength);
  }
}

TEST_F(SkeletonFiles, DamagedSkeletonsChangeNothingOrAreRepaired) {
  SkeletonModule m;
  m.bones = makeBones({{0, 0, 1}, {0, 0, 1}, {1, 0, 1}});
  m.drawOrder = {0, 1, 2};
  m.currentBone = 1;  // still inside after the load below, but it would name another bone
  m.pickStart = 1;

  for (const char* text : {"", "0\r\n", "-4\r\n", "100000\r\n1,0,\"a\",0,0\r\n0,0\r\n"}) {
    writeFile("rig/rig.skel", text);
    m.skeletonName = "rig";
    EXPECT_FALSE(loadSkeleton(m)) << text;
    EXPECT_EQ(m.bones.size(), 3u) << text;
    EXPECT_FALSE(m.message.empty());
  }
  m.skeletonName = "missing";
  EXPECT_FALSE(loadSkeleton(m));
  EXPECT_EQ(m.bones.size(), 3u);

  // Fewer bones: the current bone and the pick start come back inside; a draw order with a
  // repeat and a stranger gets every bone exactly once.
  writeFile("rig/rig.skel", "2\r\n100,0,\"a\",0,1\r\n0,0\r\n100,0,\"b\",0,1\r\n0,0\r\n");
  m.skeletonName = "rig";
  ASSERT_TRUE(loadSkeleton(m));
  EXPECT_EQ(m.currentBone, 0);
  EXPECT_EQ(m.pickStart, 0);
  EXPECT_EQ(m.drawOrder, (std::vector<int32_t>{1, 0}));
  EXPECT_NE(m.message.find("draw order"), std::string::npos);
}

// Three bones over five frames, with keys that differ per bone, frame and channel.
std::vector<Bone> animatedBones() {
  std::vector<Bone> bones = makeBones({{0, 90, 30}, {0, -10, 12}, {1, 45, 8}}, 4);
  for (int b = 0; b < 3; ++b)
    for (int f = 0; f <= 4; ++f) {
      bones[b].angleKeys[f] = 10.0 * b + f + 0.25;
      bones[b].offsetKeys[f] = Vec2{0.01 * f, -0.5 * b};
      bones[b].lengthKeys[f] = 5 + b + 0.125 * f;
      bones[b].angleKeyed[f] = (f + b) % 2;
      bones[b].offsetKeyed[f] = f == 2;
      bones[b].lengthKeyed[f] = f != 3;
    }
  return bones;
}

TEST_F(SkeletonFiles, AnimationRoundTripsKeysAndFlags) {
  const std::vector<Bone> saved = animatedBones();
  std::string message;
  ASSERT_TRUE(saveAnimation("walk", "rig", saved, 4, message));  // creates rig/animations
  EXPECT_NE(readFile("rig/animations/walk").find("1425,true\r\n"), std::string::npos);

  std::vector<Bone> bones = makeBones({{0, 90, 30}, {0, -10, 12}, {1, 45, 8}});
  int32_t lastFrame = 0;
  ASSERT_TRUE(loadAnimation("walk", "rig", bones, lastFrame, message));
  EXPECT_EQ(lastFrame, 4);
  for (int b = 0; b < 3; ++b) {
    ASSERT_EQ(frameListSize(bones[b]), 5);
    EXPECT_EQ(bones[b].restAngle, saved[b].restAngle);  // rest values are the skeleton's
    for (int f = 0; f <= 4; ++f) {
      EXPECT_NEAR(bones[b].angleKeys[f], saved[b].angleKeys[f], kHundredth);
      EXPECT_NEAR(bones[b].offsetKeys[f].x, saved[b].offsetKeys[f].x, kHundredth);
      EXPECT_NEAR(bones[b].offsetKeys[f].y, saved[b].offsetKeys[f].y, kHundredth);
      EXPECT_NEAR(bones[b].lengthKeys[f], saved[b].lengthKeys[f], kHundredth);
      EXPECT_EQ(bones[b].angleKeyed[f], saved[b].angleKeyed[f]);
      EXPECT_EQ(bones[b].offsetKeyed[f], saved[b].offsetKeyed[f]);
      EXPECT_EQ(bones[b].lengthKeyed[f], saved[b].lengthKeyed[f]);
    }
  }
}

TEST_F(SkeletonFiles, AnimationIsReadAgainstTheLoadedSkeleton) {
  // Written for three bones, read into two: the third bone's records are simply not read.
  std::string message;
  ASSERT_TRUE(saveAnimation("walk", "rig", animatedBones(), 4, message));
  std::vector<Bone> two = makeBones({{0, 0, 1}, {0, 0, 1}});
  int32_t lastFrame = 0;
  ASSERT_TRUE(loadAnimation("walk", "rig", two, lastFrame, message));
  EXPECT_NEAR(two[1].angleKeys[4], 14.25, kHundredth);

  // A hand-written file: flags in any case, 1 and 0, and a file that ends early.
  writeFile("rig/animations/hand", "1\r\n100,TRUE\r\n0,0,False\r\n500,1\r\n200,0\r\n0,0,true\r\n");
  ASSERT_TRUE(loadAnimation("hand", "rig", two, lastFrame, message));
  EXPECT_EQ(lastFrame, 1);
  EXPECT_EQ(two[0].angleKeyed[0], 1);
  EXPECT_EQ(two[0].offsetKeyed[0], 0);
  EXPECT_EQ(two[0].lengthKeyed[0], 1);
  EXPECT_EQ(two[0].angleKeyed[1], 0);
  EXPECT_EQ(two[0].offsetKeyed[1], 1);
  EXPECT_EQ(two[1].angleKeys[0], 0);  // past the end: zero, unkeyed
  EXPECT_EQ(two[1].angleKeyed[0], 0);
}

TEST_F(SkeletonFiles, UnusableAnimationKeepsTheCurrentOne) {
  std::vector<Bone> bones = animatedBones();
  int32_t lastFrame = 4;
  std::string message;
  writeFile("rig/animations/negative", "-3\r\n");
  writeFile("rig/animations/huge", "2000000000\r\n");
  for (const char* name : {"absent", "negative", "huge", "../rig/animations/walk", "/etc/passwd", ""}) {
    message.clear();
    EXPECT_FALSE(loadAnimation(name, "rig", bones, lastFrame, message)) << name;
    EXPECT_FALSE(message.empty()) << name;
    EXPECT_EQ(lastFrame, 4);
    EXPECT_EQ(frameListSize(bones[2]), 5);
    EXPECT_DOUBLE_EQ(bones[2].angleKeys[3], 23.25);
  }
}

TEST(SafeNames, TypedAndStoredNamesStayInsideTheWorkingFolder) {
  // The last ones the item files could not hold as they are: a skin or animation list would
  // name another file.
  for (const char* bad : {"", "..", "a/../b", "/etc", "\\server", "C:\\x", "a\nb", "say \"hi\"", "tab\tbed", "\xFFname"}) {
    EXPECT_FALSE(isAcceptableUserName(bad)) << bad;
    EXPECT_FALSE(isPlainFileName(bad)) << bad;
  }
  for (const char* good : {"walk", "walk 2", "Zelvane_b", "it's, ok", "\xC3\xA9t\xC3\xA9"}) {
    EXPECT_TRUE(isAcceptableUserName(good)) << good;
    EXPECT_TRUE(isPlainFileName(good)) << good;
  }
  // A typed name may name a sub-folder; a stored file name may not.
  EXPECT_TRUE(isAcceptableUserName("runs/fast"));
  EXPECT_FALSE(isPlainFileName("runs/fast"));
  EXPECT_FALSE(isPlainFileName("runs\\fast"));
}

}  // namespace
