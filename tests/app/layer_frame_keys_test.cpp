// The keys of layers and frames in the running program: each change shows on the canvas,
// is undoable, and none steps the player's window.
#include "app_fixture.h"

#include "app/layer_frame_keys.h"
#include "app/panel_layout.h"

namespace {

class LayerFrameKeys : public AppTest {
 protected:
  // The document (100 x 60) lies in the middle of the canvas panel, around (1270, 460).
  void stroke() {
    backend.addPress(1265, 455);
    backend.addMove(1280, 465);
    backend.addRelease(1280, 465);
    backend.addMove(1000, 400);  // the tool's cursor off the document
  }
  void clickCanvas() { click(1000, 400); }  // brings the canvas forward, away from the document
  void stepOn() {  // "Step the video" ticked: frame keys would step the player
    Gui tools;
    loadGui(tools, "tools");
    const CheckBox& stepping = tools.checkBoxes.at(0);
    click(kToolsX + stepping.x + 2, kToolsY + stepping.y + 2);
    releaseGui(tools);
  }
  static uint32_t maxAlpha(const Image* image) {
    uint32_t most = 0;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) most = std::max(most, image->row(y)[x] >> 24);
    return most;
  }
  static bool blank(const Image* cell) { return maxAlpha(cell) == 0; }
  RotopixState state;
};

TEST_F(LayerFrameKeys, LayerKeysShowOnTheCanvasAndUndoBringsTheLayerBack) {
  promptTexts.insert(promptTexts.end(), {"Layer opacity (0-255): ", "Layer name: ", "Delete layer 2? Y/N"});
  answerStartUp();
  clickToolsButton(13);  // a second layer
  clickCanvas();
  stroke();  // on layer 1, the current one
  backend.addIdlePasses(1);
  key(kLayerVisibleKey);  // hidden: the view shows nothing
  backend.addIdlePasses(1);
  key(kLayerVisibleKey);
  backend.addIdlePasses(1);
  key(kLayerOpacityKey);
  backend.typeLine("128");
  backend.addIdlePasses(1);
  key(kLayerNameKey);
  backend.typeLine("ink");
  key(kLayerLockKey);
  stroke();  // refused on the locked layer
  backend.addIdlePasses(1);
  std::string lockedTitle;
  key(altKey(']'));  // the ink layer becomes layer 2
  key(kKeyCtrlDelete);
  key("y");
  backend.addIdlePasses(1);
  int layersAfterDelete = 0;
  key("\x1a");  // Ctrl+Z
  backend.addIdlePasses(1);
  escapeDiscarding();
  std::vector<uint32_t> shown;  // the view's strongest alpha, each time it changes
  backend.onPass = [&](int) {
    if (state.panels.panels.empty() || !state.document.viewImage) return;
    const uint32_t a = maxAlpha(state.document.viewImage);
    if (shown.empty() || shown.back() != a) shown.push_back(a);
    const std::string& title = state.panels.panels[kCanvasPanel].title;
    if (title.find("locked:") != std::string::npos && lockedTitle.empty()) lockedTitle = title;
    if (layerCount(state.document) == 1) layersAfterDelete = 1;
  };
  runSteps(state);
  backend.onPass = nullptr;
  // The view blends alpha as a channel too: an opaque pixel over the blank one shows 254, and
  // at opacity 128 it shows 64 (a stroke being drawn shows at 255 on its way).
  std::erase(shown, 255u);
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  EXPECT_EQ(shown, (std::vector<uint32_t>{0, 254, 0, 254, 64, 0, 64}))
      << "drawn, hidden, shown, at 128, deleted, undone";
  EXPECT_NE(lockedTitle.find("locked: Ctrl+L unlocks ink"), std::string::npos) << lockedTitle;
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Layer opacity (0-255): ", "Layer name: ",
                                               "Delete layer 2? Y/N", "Save file: Y/N", "Quit without saving? Y/N"}));
  EXPECT_EQ(layersAfterDelete, 1);
  const Document& d = state.document;
  ASSERT_EQ(layerCount(d), 2) << "undo brings the deleted layer back";
  EXPECT_EQ(d.currentLayer, 1);
  const Layer& ink = layerAt(d.records, 1);
  EXPECT_EQ(ink.name, "ink");
  EXPECT_TRUE(ink.locked && ink.visible);
  EXPECT_EQ(ink.opacity, 128);
  EXPECT_FALSE(blank(d.cells[0][1])) << "the drawing moved with its layer";
  EXPECT_TRUE(blank(d.cells[0][0]));
  // The stroke on the locked layer changed nothing: the cell holds the first stroke only.
  int drawn = 0;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) drawn += (d.cells[0][1]->row(y)[x] >> 24) != 0;
  EXPECT_LT(drawn, 40);
}

TEST_F(LayerFrameKeys, FrameKeysDuplicateMoveTimeAndDeleteFramesWithoutSteppingThePlayer) {
  promptTexts.insert(promptTexts.end(), {"Frame duration in ms: ", "Delete frame 3? Y/N"});
  answerStartUp();
  clickToolsButton(12);
  clickToolsButton(12);  // three frames, the last one current
  stepOn();
  clickCanvas();
  stroke();  // on frame 3
  key(kDuplicateFrameKey);  // frame 4, a copy, current
  backend.addIdlePasses(1);
  key(kFrameDurationKey);
  backend.typeLine("250");
  key(altKey(','));  // the copy goes back to frame 3
  backend.addIdlePasses(1);
  int framesBeforeDelete = 0, durationBeforeDelete = 0;
  backend.addIdlePasses(1);
  key(kKeyAltDelete);  // frame 3, the copy with its duration
  key("y");
  backend.addIdlePasses(1);
  int framesAfterDelete = 0;
  key("\x1a");  // Ctrl+Z
  backend.addIdlePasses(1);
  escapeDiscarding();
  backend.onPass = [&](int) {
    const Document& d = state.document;
    if (frameCount(d) == 4 && d.currentFrame == 2) {
      framesBeforeDelete = 4;
      durationBeforeDelete = frameAt(d.records, 2).durationMs;
    }
    if (framesBeforeDelete && frameCount(d) == 3) framesAfterDelete = 3;
  };
  runSteps(state);
  backend.onPass = nullptr;
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Frame duration in ms: ", "Delete frame 3? Y/N",
                                               "Save file: Y/N", "Quit without saving? Y/N"}));
  EXPECT_EQ(framesBeforeDelete, 4);
  EXPECT_EQ(durationBeforeDelete, 250) << "the duration moved with its frame";
  EXPECT_EQ(framesAfterDelete, 3);
  const Document& d = state.document;
  ASSERT_EQ(frameCount(d), 4) << "undo brings the deleted frame back";
  EXPECT_EQ(d.currentFrame, 2);
  EXPECT_EQ(frameAt(d.records, 2).durationMs, 250);
  EXPECT_EQ(frameAt(d.records, 3).durationMs, 0);
  EXPECT_FALSE(blank(d.cells[2][0]));
  EXPECT_FALSE(blank(d.cells[3][0]));
  EXPECT_NE(d.cells[2][0], d.cells[3][0]) << "the copy is a cell of its own";
  EXPECT_TRUE(blank(d.cells[1][0]));
  EXPECT_TRUE(desktop.sentKeys.empty()) << "no frame key steps the player's window";
}

}  // namespace

namespace {

// Alt+T puts a tag over frames; Space then plays the tag the current frame lies in, in its
// direction, and the tag is saved and exported with the project.
TEST_F(LayerFrameKeys, SpacePlaysTheTagOfTheCurrentFrameInItsDirection) {
  promptTexts.insert(promptTexts.end(), {"Tag name: ", "Tag frames (first-last): ",
                                         "Tag direction (forward, reverse, pingpong): "});
  answerStartUp();
  for (int i = 0; i < 4; ++i) clickToolsButton(12);  // five frames, the last one current
  clickCanvas();
  key(",");  // frame 4 (index 3)
  key(altKey('t'));
  backend.typeLine("walk");
  backend.typeLine("2-4");
  backend.typeLine("p");
  key(" ");
  backend.addIdlePasses(520);
  key("x");
  backend.addIdlePasses(1);
  escapeDiscarding();
  std::vector<int> frames;  // while playing, each frame as it comes up
  backend.onPass = [&](int) {
    if (!state.playback.playing) return;
    if (frames.empty() || frames.back() != state.document.currentFrame) frames.push_back(state.document.currentFrame);
  };
  runSteps(state);
  backend.onPass = nullptr;
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Tag name: ", "Tag frames (first-last): ",
                                               "Tag direction (forward, reverse, pingpong): ", "Save file: Y/N",
                                               "Quit without saving? Y/N"}));
  ASSERT_EQ(state.document.records.tags.size(), 1u);
  const Tag& tag = state.document.records.tags[0];
  EXPECT_EQ(tag.name, "walk");
  EXPECT_EQ(tag.from, 1);
  EXPECT_EQ(tag.to, 3);
  EXPECT_EQ(tag.direction, TagDirection::PingPong);
  ASSERT_GE(frames.size(), 6u);
  EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 6), (std::vector<int>{3, 2, 1, 2, 3, 2}))
      << "there and back over the tag, never frame 0 or 4";
  EXPECT_EQ(state.document.currentFrame, 3) << "back where play began";
}

}  // namespace

namespace {

// A click on a timeline cell goes to its frame and layer; a drag along the strip then scrubs a
// frame per cell width from the press, though the strip scrolls with the current frame.
TEST_F(LayerFrameKeys, TheTimelineGoesToAClickedCellAndScrubsAlongADrag) {
  answerStartUp();
  for (int i = 0; i < 7; ++i) clickToolsButton(12);  // eight frames, the last current
  clickToolsButton(13);                              // and two layers
  clickCanvas();
  for (int i = 0; i < 7; ++i) key(",");  // back to frame 0: frame 0's column starts at x 25
  const PanelRect strip = mainPanelRects(W, H)[kTimelinePanel];
  const int y = strip.y + 10 + 15 + 5;  // the second layer's row (cells of 25 x 15)
  backend.addPress(strip.x + 60, y);    // frame 1
  for (int step = 1; step <= 4; ++step) backend.addMove(strip.x + 60 + 25 * step + 3, y);
  backend.addRelease(strip.x + 163, y);
  backend.addIdlePasses(1);
  escapeDiscarding();
  std::vector<int> frames;
  backend.onPass = [&](int) {
    const Document& d = state.document;
    if (d.cells.empty()) return;
    if (frames.empty() || frames.back() != d.currentFrame) frames.push_back(d.currentFrame);
  };
  runSteps(state);
  backend.onPass = nullptr;
  ASSERT_GE(frames.size(), 5u);
  EXPECT_EQ(std::vector<int>(frames.end() - 5, frames.end()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(state.document.currentLayer, 1) << "the click chose the cell's layer too";
  EXPECT_TRUE(desktop.sentKeys.empty()) << "the player's window is not stepped";
}

}  // namespace
