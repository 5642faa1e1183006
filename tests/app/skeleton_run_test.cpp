#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "app_fixture.h"
#include "skeleton/editor_widgets.h"
#include "storage/png_codec.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A run without a project, with the shipped skeleton, skin and walk in the working folder:
// the skeleton editor's panels take the user's clicks, keys and typed answers.
class SkeletonRun : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::copy(std::filesystem::path(ROTOPIX_SOURCE_DIR) / "data", work,
                          std::filesystem::copy_options::recursive);
    loadGui(edit, "edit");
  }
  void TearDown() override {
    releaseGui(edit);
    AppTest::TearDown();
  }
  // Panel 4, the skeleton timeline, lies at (0, H - 320).
  void clickEditButton(int index) {
    const Button& b = edit.buttons.at(index);
    click(b.x + b.width / 2, H - 320 + b.y + b.height / 2);
  }
  void clickEditCheckBox(int index) {
    const CheckBox& c = edit.checkBoxes.at(index);
    click(c.x + c.width / 2, H - 320 + c.y + c.height / 2);
  }
  // Panel 5, the skeleton view, at (0, 20); this spot is clear of the shipped figure's joints.
  void clickView() { click(700, 420); }

  Gui edit;
  RotopixState state;
};

TEST_F(SkeletonRun, NewUserAddsABoneKeysItPlaysAndRenders) {
  answerStartUp();
  clickEditButton(5);  // "Add bone"
  backend.typeLine("tail");
  clickEditButton(3);  // "Frame >" twice
  clickEditButton(3);
  clickView();
  key("s");  // turn the new bone half a degree at a time, keying the frame
  key("s");
  clickEditCheckBox(kPlayBox);
  backend.addIdlePasses(16);
  clickEditCheckBox(kPlayBox);
  clickEditButton(10);  // "Save animation"
  backend.typeLine("tailwag");
  clickEditButton(9);  // "Render frames", 140 x 140
  backend.typeLine("0");
  escape();

  std::set<int> framesShown;
  backend.onPass = [this, &framesShown](int) {
    if (!state.panels.panels.empty()) framesShown.insert(state.skeleton.currentFrame);
  };
  runSteps(state);
  backend.onPass = nullptr;

  SkeletonModule& m = state.skeleton;
  ASSERT_TRUE(state.skeletonEnabled);
  EXPECT_EQ(m.lastFrame, 11);  // the shipped walk
  ASSERT_EQ(m.bones.size(), 13u);
  const Bone& tail = m.bones[12];
  EXPECT_EQ(tail.name, "tail");
  EXPECT_EQ(tail.parentIndex, 0);
  EXPECT_EQ(tail.angleKeyed[2], 1);
  EXPECT_DOUBLE_EQ(tail.angleKeys[2], 91);
  EXPECT_EQ(tail.angleKeyed[1], 0);
  EXPECT_GE(framesShown.size(), 4u) << "playback moved through the frames";
  // The Document paints the skin's parts.
  EXPECT_EQ(frameCount(state.document), static_cast<int>(m.skin.partNames.size()));
  EXPECT_EQ(state.document.cells[0][0], m.skin.images[0][0]);

  const std::string saved = readFile(work / "human/animations/tailwag");
  EXPECT_EQ(saved.substr(0, 4), "11\r\n");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1 + 13 * 12 * 3);
  for (const char* folder : {"summer", "winter"})
    for (int n = 0; n < 6; ++n)
      EXPECT_TRUE(exists(std::string("render/") + folder + "/walk/frame" + std::to_string(n) + ".bmp"))
          << folder << " " << n;
  EXPECT_FALSE(exists("render/summer/walk/frame6.bmp"));
}

TEST_F(SkeletonRun, PaintingAPartSurvivesAFolderSwitchAndASkinSave) {
  answerStartUp();
  // A pencil stroke across the middle of the canvas (panel 0 at (820, 20), 900 x 880), where
  // the Document's current cell, part 0, is shown.
  backend.addPress(1260, 455);
  backend.addMove(1280, 465);
  backend.addRelease(1280, 465);
  // Folder "winter" from the drop box, then back to "summer", then "Save skin".
  const DropBox& box = edit.dropBoxes.at(0);
  const int boxX = box.x + box.width / 2, boxY = H - 320 + box.y + box.height / 2;
  click(boxX, boxY);  // opens the list
  backend.addPress(boxX, boxY + 2 * box.height);
  backend.addRelease(boxX, boxY + 2 * box.height);  // the second entry
  click(boxX, boxY);
  backend.addPress(boxX, boxY + box.height);
  backend.addRelease(boxX, boxY + box.height);
  clickEditButton(12);
  backend.typeLine("");
  escapeDiscarding();  // the skin was saved, the animation project never was
  runSteps(state);

  SkeletonModule& m = state.skeleton;
  EXPECT_EQ(m.skin.currentFolder, 0);
  Image* summer = loadPicture((work / "zelvane/summer" / m.skin.partFiles[0]).string());
  ASSERT_NE(summer, nullptr);
  int painted = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) painted += getPixel(summer, x, y) == 0xFF000000u;
  EXPECT_GT(painted, 0) << "the pencil's black reached the saved part";
  destroyImage(summer);
}

// The first stroke on a part can be undone: Ctrl+Z comes back to the picture as loaded.
TEST_F(SkeletonRun, FirstStrokeOnAPartCanBeUndone) {
  answerStartUp();
  backend.addIdlePasses(1);  // a first pass with the part as loaded
  backend.addPress(1260, 455);
  backend.addMove(1280, 465);
  backend.addRelease(1280, 465);
  key("\x1a");
  escapeDiscarding();
  Image* loaded = loadPicture((work / "zelvane/summer/hips.png").string());
  ASSERT_NE(loaded, nullptr);
  auto asLoaded = [&] {
    const Image* cell = state.document.cells[0][0];
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (getPixel(cell, x, y) != getPixel(loaded, x, y)) return false;
    return true;
  };
  std::vector<bool> trace;
  backend.onPass = [&](int) {
    if (state.panels.panels.empty() || state.document.cells.empty()) return;
    if (trace.empty() || trace.back() != asLoaded()) trace.push_back(asLoaded());
  };
  runSteps(state);
  backend.onPass = nullptr;
  ASSERT_EQ(state.skeleton.skin.loadedFiles.at(0), "hips.png");
  EXPECT_EQ(trace, (std::vector<bool>{true, false, true})) << "painted, then undone";
  destroyImage(loaded);
}

// "Quit (no save)" is a deliberate way out: the run's folder and marker go with it, so the
// next start offers nothing to recover, whatever was painted.
TEST_F(SkeletonRun, QuitWithoutSavingLeavesNothingToRecover) {
  answerStartUp();
  backend.addIdlePasses(1);
  backend.addPress(1260, 455);  // a stroke on the part: a snapshot beyond the first
  backend.addMove(1280, 465);
  backend.addRelease(1280, 465);
  backend.addIdlePasses(1);
  clickEditButton(0);  // "Quit (no save)"
  ASSERT_EQ(runProgram(), 0);
  std::error_code error;
  for (std::filesystem::directory_iterator it(work / "temp", error), end; !error && it != end; it.increment(error))
    EXPECT_NE(it->path().filename().string().rfind("run-", 0), 0u) << it->path() << " is left";
  EXPECT_TRUE(prompts.empty() || prompts == std::vector<std::string>{"Load file: Y/N"}) << "no exit dialogue";
}

// Undo and redo of a stroke on a part show at once, on the canvas and in the skeleton view.
TEST_F(SkeletonRun, UndoAndRedoOfAPartShowAtOnce) {
  answerStartUp();
  ASSERT_TRUE(startUp(state, ""));
  // Plays what is queued, then two passes more with the pointer away from the canvas (so its
  // cursor is not in the picture); gives the window below the top title strips (the canvas's
  // tells how far undo has gone) as it then is.
  auto settled = [&] {
    backend.addMove(1700, 900);
    backend.addIdlePasses(2);
    while (!backend.scriptDone()) runPass(state);
    runPass(state);
    std::vector<uint32_t> pixels;
    for (int y = 20; y < backend.lastFrame->height; ++y)
      pixels.insert(pixels.end(), backend.lastFrame->row(y), backend.lastFrame->row(y) + backend.lastFrame->width);
    return pixels;
  };
  const std::vector<uint32_t> before = settled();
  backend.addPress(1260, 455);
  backend.addMove(1280, 465);
  backend.addRelease(1280, 465);
  const std::vector<uint32_t> painted = settled();
  ASSERT_NE(painted, before) << "the stroke shows";
  ASSERT_EQ(state.document.historyPosition, 2);
  key("\x1a");
  const std::vector<uint32_t> undone = settled();
  ASSERT_EQ(state.document.historyPosition, 1);
  EXPECT_TRUE(undone == before) << "after Ctrl+Z the window shows the part as it was";
  key("\x19");
  const std::vector<uint32_t> redone = settled();
  EXPECT_TRUE(redone == painted) << "after Ctrl+Y the window shows the stroke again";
}

}  // namespace
