/*
 * Builds small skins on disk, loads them into a Skin and a Document, and checks pictures in memory
 * against files after loading, painting, switching folders and saving. Part i is frame i, layer 0
 * of the document, and its picture for folder j is skin.images[i][j]. After a load the cell and
 * the folder 0 picture are one Image, so painting a cell paints the skin. Messages are matched by
 * fragments, as loading and saving report skipped or kept files there.
 */
#include <gtest/gtest.h>

#include "editor/document_edit.h"
#include "skeleton/skin_files.h"
#include "skeleton_fixture.h"

namespace {

class SkinFiles : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    initDocument(document);
    newDocument(document, 64, 48);
  }
  void TearDown() override {
    // The cells may be Images lent by the skin, so the skin is released while the document
    // borrowing them still exists.
    releaseSkin(skin);
    destroyDocument(document);
    ScratchDirTest::TearDown();
  }
  Document document;
  // Remembers the document given to loadSkin: selectFolder and saveSkin receive only the skin, yet
  // they work with the document's cells.
  Skin skin;
  std::string message;
};

TEST_F(SkinFiles, LoadLendsFolderZeroToTheDocument) {
  writeSkin("doll", {"day", "night"}, {"arm", "leg", "head"});
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(skin.folders, (std::vector<std::string>{"day", "night"}));
  EXPECT_EQ(skin.partNames, (std::vector<std::string>{"arm", "leg", "head"}));
  ASSERT_EQ(frameCount(document), 3);
  ASSERT_EQ(layerCount(document), 1);
  for (int i = 0; i < 3; ++i) {
    // Compares pointers, not pixels: a copy would cut the link between painting and skin. Folder 1
    // is checked by colour, for part 0 0xFF000000 + 0x10 + 0x2000 = 0xFF002010.
    EXPECT_EQ(document.cells[i][0], skin.images[i][0]);
    EXPECT_EQ(getPixel(skin.images[i][1], 45, 45), fixtureColour(i, 1));
  }
  EXPECT_EQ(countPixels(skin.blank, 0x00000000), 100 * 100);
}

TEST_F(SkinFiles, UnsafeFolderAndFileNamesAreSkippedWithAMessage) {
  writeSkin("doll", {"day"}, {"arm"});
  // The stated count of 4 includes the refused names. Three folders go here (the parent path, the
  // absolute path and the empty name) and three files below, each file taking its part name with
  // it.
  writeFile("doll/doll.fols", "4\r\n\"../../outside\",\"/abs\",\"day\",\"\"\r\n");
  writeFile("doll/doll.skin",
            "4\r\n\"..\\\\x.png\",\"a\",\"arm.png\",\"arm\",\"sub/leg.png\",\"leg\",\"/etc/passwd\",\"b\"\r\n");
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  EXPECT_EQ(skin.folders, (std::vector<std::string>{"day"}));
  EXPECT_EQ(skin.partNames, (std::vector<std::string>{"arm"}));
  EXPECT_NE(message.find("Skipped"), std::string::npos);
  EXPECT_NE(message.find("more"), std::string::npos);  // six names refused in all
}

TEST_F(SkinFiles, UnusableSkinKeepsThePicturesThatArePainted) {
  writeSkin("doll", {"day"}, {"arm", "leg"});
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  // Kept as a pointer, so a failed load that swapped in an identical new picture would fail the
  // test too.
  Image* painted = skin.images[1][0];
  writeFile("broken/broken.fols", "1\r\n\"../up\"\r\n");
  writeFile("noparts/noparts.fols", "1\r\n\"day\"\r\n");
  writeFile("noparts/noparts.skin", "0\r\n");
  // Three ways to be unusable: no files at all, no folder left once its name is refused, and a
  // part count of zero.
  for (const char* name : {"absent", "broken", "noparts"}) {
    EXPECT_FALSE(loadSkin(skin, name, &document, message)) << name;
    EXPECT_FALSE(message.empty()) << name;
    EXPECT_EQ(skin.images[1][0], painted);
    EXPECT_EQ(document.cells[1][0], painted);
  }
  EXPECT_FALSE(loadSkin(skin, "../doll", &document, message));
  // The failed loads in the loop did change skin.name, though the pictures are still those of
  // "doll".
  EXPECT_EQ(skin.name, "noparts");  // a name that cannot be used is not taken either
}

TEST_F(SkinFiles, MissingAndOddSizedPicturesBecomePaintableParts) {
  writeSkin("doll", {"day"}, {"arm", "leg"});
  std::filesystem::remove("doll/day/arm.png");
  Image* wide = createImage(130, 20, 0xFF0000FF);
  savePng(wide, "doll/day/leg.png");
  destroyImage(wide);
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  ASSERT_EQ(frameCount(document), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(skin.images[i][0]->width, 100);
    EXPECT_EQ(skin.images[i][0]->height, 100);
  }
  EXPECT_EQ(countPixels(skin.images[0][0], kBlankPixel), 100 * 100);
  // The 130 x 20 picture keeps its scale and its top left corner: (99, 19) is the last pixel that
  // fits, and row 20 is already blank.
  EXPECT_EQ(getPixel(skin.images[1][0], 99, 19), 0xFF0000FFu);
  EXPECT_EQ(getPixel(skin.images[1][0], 10, 20), kBlankPixel);
  EXPECT_NE(message.find("Missing picture doll/day/arm.png"), std::string::npos);
}

// A picture cut to 100 x 100 or unreadable at load stands for the file only in part: Save skin
// keeps such files byte for byte and says which, and why; the other parts are saved.
TEST_F(SkinFiles, SaveNeverOverwritesAPictureThatWasNotLoadedWhole) {
  writeSkin("doll", {"day"}, {"leg", "arm", "hand"});
  Image* big = createImage(300, 200, 0xFF0000FF);
  savePng(big, "doll/day/leg.png");
  destroyImage(big);
  writeFile("doll/day/arm.png", "not a picture");
  const std::string legBytes = readFile("doll/day/leg.png"), armBytes = readFile("doll/day/arm.png");
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  EXPECT_NE(message.find("is 300 x 200: cut to 100 x 100"), std::string::npos) << message;
  EXPECT_EQ(message.find("fitted"), std::string::npos) << message;
  // Paints all three parts, so the two files that stay the same do so although their cells were
  // changed.
  for (int i = 0; i < 3; ++i) setPixel(document.cells[i][0], 7, 7, 0xFF00AA00);
  // False means that not everything was written; the hand is saved all the same.
  EXPECT_FALSE(saveSkin(skin, message));
  EXPECT_NE(message.find("day/leg.png (it is 300 x 200, cut to 100 x 100)"), std::string::npos) << message;
  EXPECT_NE(message.find("day/arm.png (it could not be read)"), std::string::npos) << message;
  EXPECT_EQ(readFile("doll/day/leg.png"), legBytes);
  EXPECT_EQ(readFile("doll/day/arm.png"), armBytes);
  Skin back;
  // With no document the skin is only read, so the cells lent by the first skin stay as they are.
  ASSERT_TRUE(loadSkin(back, "doll", nullptr, message));
  EXPECT_EQ(getPixel(back.images[2][0], 7, 7), 0xFF00AA00u) << "the part loaded whole is saved";
  EXPECT_EQ(back.images[0][0]->width, 100);
  releaseSkin(back);
}

// Part "upper" was read, cut, from arm.png and takes its bone's name; part "arm" then takes
// arm.png. Its save must not replace the picture that was never loaded whole.
TEST_F(SkinFiles, ARenamedPartNeverOverwritesAnotherPartsUnloadedPicture) {
  writeSkin("doll", {"day"}, {"arm", "b"});
  writeFile("doll/doll.skin", "2\r\n\"arm.png\",\"upper\"\r\n\"b.png\",\"arm\"\r\n");
  Image* big = createImage(300, 200, 0xFF0000FF);
  savePng(big, "doll/day/arm.png");
  destroyImage(big);
  const std::string armBytes = readFile("doll/day/arm.png");
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  // The match ignores case, and the part's file becomes "Upper.png". The next call gives "arm.png"
  // to the part read from b.png, so the two parts no longer save to the files they came from.
  findPartImage(skin, "Upper");
  findPartImage(skin, "arm");
  saveSkin(skin, message);
  EXPECT_TRUE(readFile("doll/day/arm.png") == armBytes) << "the 300 x 200 arm.png was overwritten";
  EXPECT_NE(message.find("day/arm.png (it is 300 x 200, cut to 100 x 100)"), std::string::npos) << message;
}

TEST_F(SkinFiles, SwitchingFoldersKeepsThePainting) {
  writeSkin("doll", {"day", "night"}, {"arm", "leg"});
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  // The canvas paints the Document's cell; after an undo that cell may be a copy.
  Image* copy = copyImage(document.cells[1][0]);
  // The skin's own picture lacks the stroke painted next, so selectFolder must bring the cell's
  // pixels back into folder 0 before it shows folder 1.
  document.cells[1][0] = copy;
  setPixel(copy, 3, 4, 0xFFABCDEF);
  selectFolder(skin, 1, true);
  EXPECT_EQ(getPixel(skin.images[1][0], 3, 4), 0xFFABCDEFu);
  EXPECT_EQ(document.cells[1][0], skin.images[1][1]);
  selectFolder(skin, 0, true);
  EXPECT_EQ(getPixel(document.cells[1][0], 3, 4), 0xFFABCDEFu);
  // The test owns the copy and may free it only now that the cell no longer points to it.
  destroyImage(copy);
}

TEST_F(SkinFiles, SaveWritesEveryPictureUnderTheNamesTheBonesGave) {
  writeSkin("doll", {"day", "night"}, {"arm", "leg"});
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  setPixel(document.cells[0][0], 7, 7, 0xFF00AA00);
  findPartImage(skin, "ARM");  // a bone spelled differently
  // The new name sends the save to a folder of its own, copy/.
  skin.name = "copy";
  ASSERT_TRUE(saveSkin(skin, message)) << message;
  EXPECT_EQ(readFile("copy/copy.fols"), "2\r\n\"day\"\r\n\"night\"\r\n");
  // The file takes the bone's spelling while the part keeps its name "arm".
  EXPECT_EQ(readFile("copy/copy.skin"), "2\r\n\"ARM.png\",\"arm\"\r\n\"leg.png\",\"leg\"\r\n");

  Skin back;
  ASSERT_TRUE(loadSkin(back, "copy", nullptr, message));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(getPixel(back.images[i][j], 45, 45), fixtureColour(i, j));
  // (7, 7) lies outside the square at 40 to 59, so the stroke leaves the colour check above
  // intact.
  EXPECT_EQ(getPixel(back.images[0][0], 7, 7), 0xFF00AA00u);
  releaseSkin(back);
}

TEST_F(SkinFiles, SaveRefusesNamesThatWouldLeaveTheSkinFolder) {
  writeSkin("doll", {"day"}, {"arm"});
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message));
  // Joined to doll/day/ this would land in the scratch folder, joined to doll/ one level higher;
  // both places are checked.
  skin.partFiles[0] = "../../escaped.png";
  EXPECT_FALSE(saveSkin(skin, message));
  EXPECT_FALSE(exists("escaped.png"));
  EXPECT_FALSE(exists("../escaped.png"));
  skin.name = "/tmp";
  EXPECT_FALSE(saveSkin(skin, message));
}

}  // namespace
