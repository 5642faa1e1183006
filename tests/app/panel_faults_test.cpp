// Panels do only what they are asked: the press that brings a panel forward, and the drag
// that moves or resizes one, reach nothing inside it; Tab and Shift+Tab find lost panels.
#include "app_fixture.h"

#include "app/panel_layout.h"
#include "editor/tool_table.h"

namespace {

class PanelFaults : public AppTest {
 protected:
  bool cellsBlank() {
    for (const auto& frame : state.document.cells)
      for (const Image* cell : frame)
        for (int y = 0; y < cell->height; ++y)
          for (int x = 0; x < cell->width; ++x)
            if (getPixel(cell, x, y) != kBlankPixel) return false;
    return true;
  }
  RotopixState state;
};

class BroughtForward : public PanelFaults, public ::testing::WithParamInterface<const ToolTraits*> {};

// After a click on the tools panel, a click of a few passes on the canvas only brings it back:
// no fill, no line, no gesture begun; the next click is the tool's again.
TEST_P(BroughtForward, TheClickThatBringsTheCanvasBackIsNoStroke) {
  const ToolTraits& tool = *GetParam();
  answerStartUp();
  key(std::string(1, tool.key));
  click(kToolsX + 100, kToolsY + 340);
  // On the 100 x 60 document, which the canvas shows centred at zoom 1.
  backend.addPress(1265, 455);
  backend.addIdlePasses(2);
  backend.addMove(1275, 462);
  backend.addRelease(1275, 462);
  backend.addIdlePasses(1);
  int historyBefore = -1, history = -1, anchor = 0;
  bool blank = false, blankAtEnd = true;
  backend.onPass = [&](int) {
    if (state.panels.panels.empty()) return;
    if (state.panels.zOrder[0] == kToolsPanel) historyBefore = state.document.historyPosition;
    blankAtEnd = cellsBlank();
    if (history >= 0 || state.panels.zOrder[0] != kCanvasPanel || historyBefore < 0) return;
    if (state.input.mouse.leftHeld || !state.input.mouse.leftReleased) return;
    history = state.document.historyPosition;
    anchor = state.document.anchorX;
    blank = blankAtEnd;
  };
  key("p");
  click(1270, 460);
  backend.addIdlePasses(1);
  escape({"n", "y"});
  runSteps(state);
  backend.onPass = nullptr;
  EXPECT_TRUE(blank) << "the cell changed";
  EXPECT_EQ(history, historyBefore) << "a snapshot was recorded";
  EXPECT_EQ(anchor, -1) << "a gesture began";
  EXPECT_FALSE(blankAtEnd) << "the pencil's click after it drew nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryTool, BroughtForward, ::testing::ValuesIn(allTools().begin(), allTools().end()),
                         [](const auto& info) { return std::string(info.param->name); });

// Dragging the colour panel by its title strip 250 pixels down in one pass puts the pointer
// over its white swatch with the button held: that picks nothing.
TEST_F(PanelFaults, DraggingTheColourPanelPicksNoColour) {
  answerStartUp();
  backend.addPress(W - 100, 10);
  backend.addMove(W - 100, 260);
  backend.addMove(W - 100, 200);
  backend.addRelease(W - 100, 200);
  escape();
  runSteps(state);
  EXPECT_EQ(state.document.primaryColor, 0xFF000000u);
  EXPECT_EQ(state.document.secondaryColor, kBlankPixel);
  EXPECT_EQ(state.panels.panels[kColourPanel].y, 20 + 190) << "the panel moved";
}

// A panel moved behind the canvas comes back with Tab; Shift+Tab puts every panel back.
TEST_F(PanelFaults, TabBringsPanelsForwardAndShiftTabRestoresTheLayout) {
  answerStartUp();
  // The tools panel dragged by its title strip onto the canvas, then the canvas clicked over it.
  backend.addPress(kToolsX + 100, kToolsY - 10);
  backend.addMove(1000, 300);
  backend.addRelease(1000, 300);
  click(900, 500);
  std::vector<int> fronts;
  backend.onPass = [&](int) {
    if (!state.panels.panels.empty() && (fronts.empty() || fronts.back() != state.panels.zOrder[0]))
      fronts.push_back(state.panels.zOrder[0]);
  };
  for (int i = 0; i < 3; ++i) key("\t");
  key(kKeyShiftTab);
  escape();
  runSteps(state);
  backend.onPass = nullptr;
  ASSERT_GE(fronts.size(), 4u);
  EXPECT_EQ(std::vector<int>(fronts.end() - 4, fronts.end()), (std::vector<int>{kColourPanel, kToolsPanel, kTimelinePanel, kCanvasPanel}));
  const std::array<PanelRect, 6> rects = mainPanelRects(W, H);
  for (int i = 0; i < 6; ++i) {
    const Panel& p = state.panels.panels[size_t(i)];
    EXPECT_EQ((PanelRect{p.x, p.y, p.width, p.height}), rects[size_t(i)]) << "panel " << i;
    EXPECT_EQ(state.panels.zOrder[size_t(i)], i);
  }
}

}  // namespace
