#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "skeleton/bone_drawing.h"
#include "skeleton/pose.h"
#include "skeleton/simple_rotate.h"
#include "skeleton/skin.h"
#include "skeleton_fixture.h"

namespace {

// A skin of the given parts held in memory (one folder, no Document).
struct MemorySkin {
  Skin skin;
  explicit MemorySkin(const std::vector<std::pair<std::string, std::string>>& parts) {
    skin.folders = {"only"};
    for (size_t i = 0; i < parts.size(); ++i) {
      skin.partFiles.push_back(parts[i].first);
      skin.partNames.push_back(parts[i].second);
      skin.images.push_back({partPicture(fixtureColour(int(i), 0))});
    }
    skin.blank = createImage(100, 100, 0x00000000);
    selectFolder(skin, 0, false);
  }
  ~MemorySkin() { releaseSkin(skin); }
};

TEST(PartLookup, MatchesIgnoringCaseAndRenamesTheFileAfterTheBone) {
  MemorySkin m({{"a.png", "Torso"}, {"b.png", "head"}});
  EXPECT_EQ(findPartImage(m.skin, "TORSO"), m.skin.images[0][0]);
  EXPECT_EQ(m.skin.partFiles[0], "TORSO.png");
  EXPECT_EQ(m.skin.partFiles[1], "b.png");
  EXPECT_EQ(findPartImage(m.skin, "tail"), m.skin.blank);
}

TEST(PartLookup, KeepsTheFileNameWhenTheBoneNameWouldBeUnsafeOrTaken) {
  MemorySkin m({{"a.png", "../up"}, {"b.png", "arm"}, {"arm.png", "leg"}});
  findPartImage(m.skin, "../UP");
  EXPECT_EQ(m.skin.partFiles[0], "a.png");
  // "arm.png" already belongs to part 2: renaming part 1 would make them overwrite each other.
  findPartImage(m.skin, "arm");
  EXPECT_EQ(m.skin.partFiles[1], "b.png");
}

TEST(SimpleRotate, AngleZeroCopiesOpaquePixelsOnly) {
  Image* source = createImage(4, 3, 0xFF112233);
  setPixel(source, 0, 0, 0x00000000);
  setPixel(source, 1, 0, 0xFFFF00FF);
  setPixel(source, 2, 0, 0x00FFFFFF);
  setPixel(source, 3, 2, 0x80ABCDEF);
  Image* target = createImage(10, 10, 0xFF000000);
  simpleRotate(target, source, 0.0f, 5, 6, 1.0f);
  EXPECT_EQ(getPixel(target, 5, 6), 0xFF000000u);
  EXPECT_EQ(getPixel(target, 6, 6), 0xFF000000u);
  EXPECT_EQ(getPixel(target, 7, 6), 0xFF000000u);
  EXPECT_EQ(getPixel(target, 8, 6), 0xFF112233u);
  EXPECT_EQ(getPixel(target, 8, 8), 0x80ABCDEFu);
  EXPECT_EQ(countPixels(target, 0xFF112233), 8);
  EXPECT_EQ(getPixel(target, 9, 6), 0xFF000000u);
  destroyImage(source);
  destroyImage(target);
}

TEST(SimpleRotate, PositiveAngleTurnsAnticlockwiseAboutTheCentre) {
  Image* source = createImage(21, 21, kBlankPixel);
  setPixel(source, 20, 10, 0xFFFF0000);  // right of the centre (10, 10)
  Image* target = createImage(60, 60, kBlankPixel);
  simpleRotate(target, source, float(std::numbers::pi / 2), 10, 10, 1.0f);
  // Anticlockwise on a y-down screen: right of the centre goes above it.
  EXPECT_EQ(getPixel(target, 20, 10), 0xFFFF0000u);
  simpleRotate(target, source, 0.0f, 10, 10, 2.0f);
  EXPECT_EQ(getPixel(target, 40, 20), 0xFFFF0000u);  // twice as far out at scale 2
  destroyImage(source);
  destroyImage(target);
}

// A skeleton of a root and one bone pointing up, 20 long, from (0, 0).
std::vector<Bone> upright() {
  std::vector<Bone> bones = makeBones({{0, -90, 0}, {0, 0, 20}});
  bones[1].name = "limb";
  evaluateSkeleton(bones);
  return bones;
}

TEST(BoneDrawing, PartIsCentredOnTheMiddleOfTheBone) {
  MemorySkin m({{std::string("limb.png"), std::string("limb")}});
  std::vector<Bone> bones = upright();
  Image* target = createImage(300, 300, kBlankPixel);
  const uint32_t colour = fixtureColour(0, 0);
  // The picture's square spans 40..59 about its centre (50, 50): it lands about the bone's
  // middle, 10 units above (100, 150).
  drawBonePart(target, m.skin, bones, 1, 0, 1.0, 100, 150, false);
  const Vec2 blit = centreOf(target, colour);
  EXPECT_NEAR(blit.x, 100, 1.0);
  EXPECT_NEAR(blit.y, 140, 1.0);
  EXPECT_EQ(countPixels(target, colour), 400);
  // The simple rotator takes the point as the picture's corner: half a picture right and down.
  fillImage(target, kBlankPixel);
  drawBonePart(target, m.skin, bones, 1, 0, 1.0, 100, 150, true);
  const Vec2 simple = centreOf(target, colour);
  EXPECT_NEAR(simple.x - blit.x, 50, 1.0);
  EXPECT_NEAR(simple.y - blit.y, 50, 1.0);
  destroyImage(target);
}

TEST(BoneDrawing, PartTurnsWithTheBone) {
  MemorySkin m({{std::string("limb.png"), std::string("limb")}});
  // A part painted with a mark at its top: on a bone pointing right the mark faces right.
  fillBox(m.skin.images[0][0], 48, 10, 51, 13, 0xFF00FF00);
  std::vector<Bone> bones = upright();
  bones[1].angleKeys[0] = 90;  // relative to the root's -90: pointing right
  evaluateSkeleton(bones);
  Image* target = createImage(300, 300, kBlankPixel);
  drawBonePart(target, m.skin, bones, 1, 0, 2.0, 100, 100, false);
  const Vec2 body = centreOf(target, fixtureColour(0, 0)), mark = centreOf(target, 0xFF00FF00);
  EXPECT_NEAR(body.x, 120, 1.5);  // middle of the bone at scale 2
  EXPECT_NEAR(body.y, 100, 1.5);
  EXPECT_GT(mark.x, body.x + 60);
  EXPECT_NEAR(mark.y, body.y, 3);
  destroyImage(target);
}

TEST(BoneDrawing, RootInvisibleAndUnmatchedBonesDrawNothing) {
  MemorySkin m({{std::string("limb.png"), std::string("limb")}});
  std::vector<Bone> bones = upright();
  bones[0].name = "limb";
  Image* target = createImage(200, 200, kBlankPixel);
  drawBonePart(target, m.skin, bones, 0, 0, 1.0, 100, 100, false);
  bones[1].visible = 0;
  drawBonePart(target, m.skin, bones, 1, 0, 1.0, 100, 100, false);
  bones[1].visible = 1;
  bones[1].name = "nothing";  // the blank picture: fully transparent, skipped by both rotators
  drawBonePart(target, m.skin, bones, 1, 0, 1.0, 100, 100, true);
  drawBonePart(target, m.skin, bones, 1, 0, 1.0, 100, 100, false);
  EXPECT_EQ(countPixels(target, kBlankPixel), 200 * 200);
  destroyImage(target);
}

}  // namespace
