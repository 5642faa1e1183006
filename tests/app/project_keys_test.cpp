#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"

namespace {
namespace fs = std::filesystem;

const std::string kCtrlS = "\x13", kCtrlO = "\x0f";

TEST_F(AppTest, CtrlSAsksForANameOnceAndCtrlOWaitsForOne) {
  answerStartUp();
  key(kCtrlO);  // no name yet: nothing happens
  backend.addIdlePasses(1);
  key(kCtrlS);
  backend.typeLine("first");
  backend.addIdlePasses(1);
  key(kCtrlS);  // saves again under the same name, without asking
  backend.addIdlePasses(1);
  key(kCtrlO);
  escape();
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Enter file name: ", "Save file: Y/N"}));
  EXPECT_TRUE(exists("saves/first.rsc"));
  EXPECT_EQ(state.projectName, "first");
}

// Escape at a typed question cancels it: the start-up goes on without a project, Ctrl+S saves
// nothing, and the loop goes on (the held Escape is not taken as the end of the run).
TEST_F(AppTest, EscapeCancelsATypedQuestionWithoutEndingTheRun) {
  const std::string kEscape = "\x1b";
  backend.addKeys({"\r"});
  key("y");
  backend.addHeld({kScanEscape}, {"d", "e", "m", "o", kEscape});
  frameVideo();
  key(kCtrlS);
  backend.addHeld({kScanEscape}, {"a", kEscape});
  backend.addHeld({kScanEscape});  // still held for a while after the question is gone
  backend.addIdlePasses(1);
  key("=");
  escape({"y"});
  backend.addHeld({kScanEscape}, {kEscape});  // the exit's name: nothing saved unless the user says so
  key("n");
  backend.typeLine("kept");
  key("n");
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Enter file name: ", "Save file: Y/N",
                                               "Enter file name: ", "Quit without saving? Y/N", "Enter file name: ",
                                               "Export scaled frames: Y/N"}));
  EXPECT_FLOAT_EQ(state.document.zoom, 1.2f) << "the loop went on after the cancelled Ctrl+S";
  EXPECT_FALSE(exists("saves/demo.rsc"));
  EXPECT_FALSE(exists("saves/a.rsc"));
  EXPECT_TRUE(exists("saves/kept.rsc"));
}

TEST_F(AppTest, CtrlSThatCannotWriteTellsTheUserAndAsksAgainNextTime) {
  std::ofstream(work / "saves") << "a file where the folder should be";
  promptTexts.push_back("Could not save project lost");
  answerStartUp();
  key(kCtrlS);
  backend.typeLine("lost");
  key(" ");
  backend.addIdlePasses(1);
  key(kCtrlS);
  backend.typeLine("");  // asked again; an empty answer saves nothing
  escape();
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Enter file name: ", "Could not save project lost",
                                               "Enter file name: ", "Save file: Y/N"}));
  EXPECT_FALSE(state.projectNamed);
}

TEST_F(AppTest, CtrlOReloadsTheProjectFromItsFile) {
  makeProject("demo", 40, 30);
  backend.addKeys({"\r"});
  backend.addKeys({"y"});
  backend.typeLine("demo");
  key("\r");
  backend.addIdlePasses(1);  // a first pass with the cell as loaded
  // A stroke across the middle of the canvas, where the document is shown.
  backend.addPress(1270, 460);
  backend.addMove(1276, 462);
  backend.addRelease(1276, 462);
  backend.addIdlePasses(1);
  key(kCtrlO);
  escape();
  RotopixState state;
  std::vector<bool> blank;
  backend.onPass = [&](int) {
    if (state.panels.panels.empty()) return;
    const Image* cell = state.document.cells[0][0];
    bool all = true;
    for (int y = 0; y < cell->height; ++y)
      for (int x = 0; x < cell->width; ++x) all = all && cell->row(y)[x] == kBlankPixel;
    if (blank.empty() || blank.back() != all) blank.push_back(all);
  };
  runSteps(state);
  backend.onPass = nullptr;
  EXPECT_EQ(blank, (std::vector<bool>{true, false, true})) << "drawn on, then the saved cell again";
}

// The canvas draws straight into the window's buffer: below the standard layout's size,
// where it stands alone, and in the standard layout too, where the timeline's title strip
// lies behind its bottom rows. A question shown over it, once answered, leaves the window as
// it was before: the drawing under the box is not lost with the box.
class QuestionOverTheCanvas : public AppTest {
 protected:
  void check(int kW, int kH, int strokeX, int strokeY) {
    MonitorInfo& m = desktop.monitorList[0];
    m.right = m.workRight = kW;
    m.bottom = kH + 40;
    m.workBottom = kH;
    backend.addKeys({"\r"});
    key("n");
    backend.addPress(kW - 5, kH - 5);
    backend.addRelease(200, 120);
    key("\r");
    backend.addPress(strokeX, strokeY);  // a stroke across the document
    backend.addMove(strokeX + 100, strokeY + 80);
    backend.addRelease(strokeX + 100, strokeY + 80);
    backend.addIdlePasses(3);
    key(kCtrlS);
    backend.typeLine("");  // an empty answer saves nothing
    backend.addIdlePasses(3);
    escapeDiscarding();
    RotopixState state;
    // A hash of the window at every present, whether the question's box showed at its centre,
    // and whether the canvas drew in the window.
    struct Shown {
      size_t hash;
      bool asked, canvasInWindow;
    };
    std::vector<Shown> shown;
    backend.onPresent = [&](const Image& frame) {
      if (frame.width != kW || state.panels.panels.empty()) return;
      std::string bytes;
      for (int y = 0; y < frame.height; ++y) bytes.append(reinterpret_cast<const char*>(frame.row(y)), size_t(frame.width) * 4);
      const Panel& canvas = state.panels.panels[kCanvasPanel];
      shown.push_back({std::hash<std::string>{}(bytes), getPixel(&frame, kW / 2 - 190, kH / 2) == 0xFF1E1E1Eu,
                       canvas.lease && canvas.lease->lent});
    };
    runSteps(state);
    backend.onPresent = nullptr;
    size_t asked = 0;
    while (asked < shown.size() && !shown[asked].asked) ++asked;
    // The window's next picture, once the question is answered, is the whole window again.
    const size_t answered = asked + 1;
    ASSERT_TRUE(asked > 0 && answered < shown.size()) << "the question did not come and go";
    EXPECT_FALSE(shown[answered].asked) << "the box is still there";
    EXPECT_TRUE(shown[asked - 1].canvasInWindow && shown[answered].canvasInWindow) << "the canvas did not draw in the window";
    EXPECT_EQ(shown[answered].hash, shown[asked - 1].hash) << "the window differs from before the question";
  }
};

TEST_F(QuestionOverTheCanvas, LeavesTheDrawingAsItWasOnASmallScreen) { check(1600, 900, 900, 380); }
TEST_F(QuestionOverTheCanvas, LeavesTheDrawingAsItWasInTheStandardLayout) { check(1920, 1080, 1170, 400); }

}  // namespace
