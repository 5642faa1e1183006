// Clicks and drags as hands and pens make them: quicker than a pass, or starting a panel drag.
#include "app_fixture.h"

namespace {

class PointerTest : public AppTest {
 protected:
  // The pointer arriving, its press and its release, all in the same pass (a pen tap, or a
  // fast click after a jump), and a pass after it for the program to go on.
  void tap(int x, int y) {
    backend.addPass().events = {{EventKind::MouseMove, x, y}, {EventKind::ButtonDown, 1}, {EventKind::ButtonUp, 1}};
    backend.addIdlePasses(1);
  }
  // Pixels of the current cell that are no longer blank.
  static int paintedPixels(Document& d) {
    Image* cell = currentCell(d);
    int n = 0;
    for (int y = 0; y < cell->height; ++y)
      for (int x = 0; x < cell->width; ++x) n += getPixel(cell, x, y) != kBlankPixel;
    return n;
  }

  // The canvas panel fills (820, 20) to (1720, 900); its centre shows document pixel (48, 29).
  static constexpr int kCanvasCentreX = 1270, kCanvasCentreY = 460;
};

TEST_F(PointerTest, ATapActsOnTheCanvasAndOnButtons) {
  answerStartUp();
  tap(kCanvasCentreX, kCanvasCentreY);  // the pencil
  Gui tools;
  loadGui(tools, "tools");
  const Button& fill = tools.buttons.at(5);  // button 6: the fill tool
  tap(kToolsX + fill.x + fill.width / 2, kToolsY + fill.y + fill.height / 2);
  releaseGui(tools);
  escapeDiscarding();
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(getPixel(currentCell(state.document), 48, 29), 0xFF000000u);
  EXPECT_EQ(state.document.historyPosition, 2);  // the new document's snapshot and the tap's
  EXPECT_EQ(state.document.tool, 1);
}

// The press that grabs the canvas panel's title strip or resize corner is the panel's, not the
// tool's: the line tool must not keep an anchor there that the next click turns into a line.
TEST_F(PointerTest, APressThatDragsThePanelStartsNoToolGesture) {
  struct Case {
    const char* name;
    int pressX, pressY, dropX, dropY;
    int centreX, centreY;  // of the canvas panel after the drag
  };
  for (const Case& c :
       {Case{"resize corner", 1717, 897, 1650, 850, 1235, 435}, Case{"title strip", 1000, 10, 1000, 30, 1270, 480}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(work / "temp");  // each case a fresh run, with nothing to recover
    prompts.clear();
    answerStartUp();
    key("l");
    backend.addMove(kCanvasCentreX, kCanvasCentreY);  // the pointer was over the canvas before
    backend.addPress(c.pressX, c.pressY);
    backend.addMove((c.pressX + c.dropX) / 2, (c.pressY + c.dropY) / 2);
    backend.addRelease(c.dropX, c.dropY);
    backend.addIdlePasses(1);
    // A click on the canvas where it now lies: a one-pixel line.
    backend.addMove(c.centreX, c.centreY);
    click(c.centreX, c.centreY);
    escapeDiscarding();
    RotopixState state;
    runSteps(state);
    EXPECT_EQ(paintedPixels(state.document), 1);
    EXPECT_EQ(state.document.anchorX, -1);
    EXPECT_EQ(state.panels.panels[0].state, 0);
  }
}

}  // namespace
