// A project in the older layout: bitmaps under old/, marked by old/old.txt.
#include <fstream>

#include "app_fixture.h"
#include "platform/message_box.h"
#include "storage/project_paths.h"

namespace {
namespace fs = std::filesystem;

const std::string kCtrlS = "\x13", kCtrlO = "\x0f";

class LegacyImport : public AppTest {
 protected:
  // saves/<name> in the older layout: a 40 x 30 frame whose bitmap is all red.
  void makeLegacyProject(const std::string& name) {
    fs::create_directories(work / "saves" / name / "old");
    std::ofstream(work / "saves" / (name + ".rsc"), std::ios::binary) << "40,30,0,0\r\n0,0,1\r\n0,0\r\n";
    std::ofstream(work / legacyMarkerPath("saves", name)) << "";
    Image* red = createImage(40, 30, 0xFFFF0000);
    ASSERT_TRUE(saveBmp(red, legacyCellBmpPath("saves", name, 0, 0)));
    destroyImage(red);
  }
  static int count(const Image* cell, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < cell->height; ++y)
      for (int x = 0; x < cell->width; ++x) n += cell->row(y)[x] == colour;
    return n;
  }
};

// The import is told once; the first save stores the cells as PNG and retires the marker, so
// the reload (and every later run) reads what was saved, not the bitmaps.
TEST_F(LegacyImport, FirstSaveRetiresTheMarkerAndKeepsTheBitmaps) {
  makeLegacyProject("old1");
  const std::string told = "Imported old bitmaps of old1; saving stores them as PNG";
  promptTexts.push_back(told);
  backend.addKeys({"\r"});
  key(" ");   // the import message
  key("\r");  // the setup screen
  backend.addPress(1260, 460);
  backend.addMove(1280, 460);
  backend.addRelease(1280, 460);
  key(kCtrlS);
  backend.addIdlePasses(1);
  key(kCtrlO);
  escape();
  RotopixState state;
  runSteps(state, "saves/old1.rsc");
  EXPECT_EQ(prompts, (std::vector<std::string>{told, "Save file: Y/N"}));
  EXPECT_GT(count(state.document.cells[0][0], 0xFF000000u), 0) << "the stroke survives Ctrl+S and Ctrl+O";
  EXPECT_GT(count(state.document.cells[0][0], 0xFFFF0000u), 0) << "on the imported picture";
  EXPECT_FALSE(exists("saves/old1/old/old.txt"));
  EXPECT_TRUE(exists("saves/old1/old/old.txt.imported"));
  EXPECT_TRUE(exists("saves/old1/old/old10_0.bmp"));
  EXPECT_TRUE(exists("saves/old1/old10_0.png"));
}

// Bitmaps in any of the common layouts are imported; one that cannot be read is named.
TEST_F(LegacyImport, BitmapsOfEveryLayoutImportAndAnUnreadableOneIsNamed) {
  makeLegacyProject("old2");
  std::ofstream(work / "saves" / "old2.rsc", std::ios::binary) << "40,30,2,0\r\n0,0,1\r\n0,0\r\n";
  fs::copy_file(fs::path(ROTOPIX_SOURCE_DIR) / "tests/fixtures/bmp/rle8.bmp", work / legacyCellBmpPath("saves", "old2", 1, 0));
  std::ofstream(work / legacyCellBmpPath("saves", "old2", 2, 0), std::ios::binary) << "BM but nothing a reader could use";
  const std::string told = "Imported old bitmaps of old2; saving stores them as PNG";
  const std::string named = "Could not read (left empty): " + legacyCellBmpPath("saves", "old2", 2, 0);
  promptTexts.push_back(told);
  bool namedShown = false;
  backend.addKeys({"\r"});
  key(" ");
  key("\r");
  escape();
  RotopixState state;
  auto showsPrompt = backend.onPresent;
  backend.onPresent = [&](const Image& frame) {
    showsPrompt(frame);
    const std::string firstLine = wrapText(named, kMessageBoxColumns)[0];
    for (int y = H / 2; y < H / 2 + 40 && !namedShown; ++y) namedShown = showsText(&frame, W / 2 - 192, y, firstLine);
  };
  runSteps(state, "saves/old2.rsc");
  EXPECT_EQ(prompts, (std::vector<std::string>{told, "Save file: Y/N"}));
  EXPECT_TRUE(namedShown) << named;
  ASSERT_EQ(frameCount(state.document), 3);
  EXPECT_EQ(getPixel(state.document.cells[0][0], 10, 10), 0xFFFF0000u);
  EXPECT_EQ(getPixel(state.document.cells[1][0], 0, 0), 0xFF000064u) << "the run-length bitmap's first pixel";
  EXPECT_EQ(getPixel(state.document.cells[1][0], 4, 3), 0xFFC8B464u);
  EXPECT_EQ(count(state.document.cells[2][0], 0x00000000u), 40 * 30);
}

}  // namespace
