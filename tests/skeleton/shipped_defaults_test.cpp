/*
 * Loads the default skin, skeleton and animation from a scratch copy of data/ and checks that they
 * fit together. One test compares bone names, parents and painted parts, one follows the feet
 * through the evaluated pose, and one reads back the rendered pictures. The fixture loads the
 * skeleton before the animation, because animation records are read into the bones already
 * present. A change to the default data can therefore fail these tests without any change to the
 * code.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "skeleton/animation_files.h"
#include "skeleton/frame_render.h"
#include "skeleton/pose.h"
#include "skeleton/skeleton_files.h"
#include "skeleton/skin_files.h"
#include "skeleton_fixture.h"

namespace {

// The defaults from data/, loaded as the program finds them in its working folder.
class ShippedDefaults : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::copy(std::filesystem::path(ROTOPIX_SOURCE_DIR) / "data", ".",
                          std::filesystem::copy_options::recursive);
    // Must come before the first assertion: TearDown runs even when SetUp fails, and it releases
    // this module.
    initSkeletonModule(m);
    std::string message;
    ASSERT_TRUE(loadSkin(m.skin, m.skinName, nullptr, message)) << message;
    EXPECT_EQ(message, "");
    ASSERT_TRUE(loadSkeleton(m)) << m.message;
    ASSERT_TRUE(loadAnimation(m.animationName, m.skeletonName, m.bones, m.lastFrame, message)) << message;
  }
  void TearDown() override {
    releaseSkeletonModule(m);
    ScratchDirTest::TearDown();
  }
  // Takes the first exact match, case included, and gives -1 when there is none.
  int boneNamed(const std::string& name) {
    for (size_t i = 0; i < m.bones.size(); ++i)
      if (m.bones[i].name == name) return int(i);
    return -1;
  }
  SkeletonModule m;
};

TEST_F(ShippedDefaults, HumanIsAHumanoidTreeWithAPaintedPartOnEveryBone) {
  // Each bone's parent, by name: a root, hips, torso and head, two arms and two legs of two bones.
  const std::pair<const char*, const char*> tree[] = {
      {"hips", "root"},         {"torso", "root"},      {"head", "torso"},         {"upper_arm_l", "torso"},
      {"forearm_l", "upper_arm_l"}, {"upper_arm_r", "torso"}, {"forearm_r", "upper_arm_r"}, {"thigh_l", "hips"},
      {"shin_l", "thigh_l"},    {"thigh_r", "hips"},    {"shin_r", "thigh_r"},
  };
  ASSERT_EQ(m.bones.size(), 12u);
  EXPECT_EQ(m.bones[0].name, "root");
  for (auto [bone, parent] : tree) {
    const int b = boneNamed(bone);
    // Index 0 is the root, so this rejects a missing bone and a root under the wrong name alike.
    ASSERT_GE(b, 1) << bone;
    // Comparing names rather than indices leaves the order of bones in the file free.
    EXPECT_EQ(m.bones[m.bones[b].parentIndex].name, parent) << bone;
  }
  ASSERT_GE(m.skin.folders.size(), 2u);
  for (size_t b = 1; b < m.bones.size(); ++b) {
    const auto part = std::find(m.skin.partNames.begin(), m.skin.partNames.end(), m.bones[b].name);
    ASSERT_NE(part, m.skin.partNames.end()) << m.bones[b].name;
    for (int folder = 0; folder < folderCount(m.skin); ++folder) {
      const Image* picture = m.skin.images[part - m.skin.partNames.begin()][folder];
      // Counts what is not blank in the 100 by 100 picture, so an empty part in any one folder
      // fails.
      EXPECT_GT(100 * 100 - countPixels(picture, kBlankPixel), 20) << m.bones[b].name << " in " << folder;
    }
  }
  EXPECT_GE(m.lastFrame, 11);
}

// Where the walk puts both feet, as a renderer would see them.
struct Feet {
  double leftX, rightX, lowestY;
};
// The feet are the far ends of the given bones, so the skeleton must be evaluated first. The lower
// foot has the larger y because y grows downwards.
Feet feetAt(SkeletonModule& m, int frame, int left, int right) {
  return {m.bones[left].end[frame].x, m.bones[right].end[frame].x,
          std::max(m.bones[left].end[frame].y, m.bones[right].end[frame].y)};
}

TEST_F(ShippedDefaults, WalkSwapsTheLeadingFootAndKeepsOneOnTheGround) {
  evaluateSkeleton(m.bones);
  // Offsets settle only on the second evaluation.
  evaluateSkeleton(m.bones);
  const int left = boneNamed("shin_l"), right = boneNamed("shin_r");
  int leftAhead = 0, rightAhead = 0;
  for (int f = 0; f <= m.lastFrame; ++f) {
    const Feet feet = feetAt(m, f, left, right);
    // The margin of 5 units keeps near ties out of both counts: x values of 12 and 4 count as a
    // lead, 12 and 9 do not.
    leftAhead += feet.leftX > feet.rightX + 5;
    rightAhead += feet.rightX > feet.leftX + 5;
    EXPECT_NEAR(feet.lowestY, 74, 2.5) << "frame " << f;  // the ground line of the view
  }
  EXPECT_GE(leftAhead, 3);
  EXPECT_GE(rightAhead, 3);
}

TEST_F(ShippedDefaults, RenderedWalkShowsAWholeFigureInEveryFrame) {
  // Half the frames are rendered for each of two folders: a last frame of 11 gives 11 / 2 + 1 = 6
  // pictures a folder, 12 in all.
  ASSERT_EQ(renderFrames(m, 0, 0), 2 * (m.lastFrame / 2 + 1));
  for (const std::string& folder : m.skin.folders) {
    Image* previous = nullptr;
    for (int n = 0; n <= m.lastFrame / 2; ++n) {
      const std::string path = "render/" + folder + "/walk/frame" + std::to_string(n) + ".bmp";
      Image* frame = readBmp(path);
      ASSERT_NE(frame, nullptr) << path;
      // The figure: every pixel that is not the background, inside the frame with room to spare.
      int minX = 140, maxX = -1, minY = 140, maxY = -1, figure = 0;
      for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) {
          if (isKeyColour(getPixel(frame, x, y))) continue;
          ++figure, minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
      // An empty picture would pass the four edge checks, with minX still 140 and maxX still -1;
      // this count and the height check catch it.
      EXPECT_GT(figure, 600) << path;
      EXPECT_GT(minX, 0) << path;
      EXPECT_LT(maxX, 139) << path;
      EXPECT_GT(minY, 0) << path;
      EXPECT_LT(maxY, 139) << path;
      EXPECT_GT(maxY - minY, 60) << path;  // about as tall as the skeleton
      if (previous) {
        int changed = 0;
        for (int y = 0; y < 140; ++y)
          for (int x = 0; x < 140; ++x) changed += getPixel(frame, x, y) != getPixel(previous, x, y);
        EXPECT_GT(changed, 50) << path << " moves";
      }
      // Each picture is kept for one more round to be compared with its successor; the last one is
      // released after the loop.
      destroyImage(previous);
      previous = frame;
    }
    destroyImage(previous);
  }
}

}  // namespace
