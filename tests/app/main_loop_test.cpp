#include "app_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "editor/canvas_mapping.h"
#include "overlay/video_decoder.h"
#include "overlay/video_file_source.h"

namespace {

// The distinct values one field takes from pass to pass, from the end of the first pass on.
template <typename T>
struct Trace {
  std::vector<T> values;
  void add(T v) {
    if (values.empty() || values.back() != v) values.push_back(v);
  }
};

void expectNear(const std::vector<float>& values, const std::vector<double>& expected) {
  ASSERT_EQ(values.size(), expected.size()) << ::testing::PrintToString(values);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-6) << i;
}

class LoopTest : public AppTest {
 protected:
  // Records a field of the document at the start of every pass once the panels exist.
  template <typename T, typename F>
  void trace(Trace<T>& t, F field) {
    backend.onPass = [this, &t, field](int) {
      if (!state.panels.panels.empty()) t.add(field(state.document));
    };
  }
  void run() {
    runSteps(state);
    backend.onPass = nullptr;
  }
  void clickCanvas() { click(1000, 400); }
  void clickToolsBackground() { click(kToolsX + 100, kToolsY + 340); }
  void clickSteppingCheckBox() {
    Gui tools;
    loadGui(tools, "tools");
    ASSERT_FALSE(tools.checkBoxes.empty());
    const CheckBox& c = tools.checkBoxes[0];
    click(kToolsX + c.x + c.width / 2, kToolsY + c.y + c.height / 2);
    releaseGui(tools);
  }

  RotopixState state;
};

TEST_F(LoopTest, KeysActOnlyWhileTheCanvasIsInFront) {
  answerStartUp();
  key("=");
  clickToolsBackground();
  key("=");  // reaches the tools panel, which has no keys
  key("p");
  clickCanvas();
  key("=");
  escape();  // a held key still ends the loop with the tools panel in front
  Trace<float> zoom;
  trace(zoom, [](const Document& d) { return d.zoom; });
  run();
  expectNear(zoom.values, {1.2, 1.4});  // from the end of the first pass
}

// Input that came within one pass acts in the order it came: every key reaches the panel
// that was in front when it was typed, and none is lost.
struct OrderCase {
  const char* name;
  std::vector<std::string> parts;  // "tools" and "canvas" are clicks there; anything else a key
  double zoom;
};
class InputOrderTest : public LoopTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(InputOrderTest, KeysTypedAmongClicksReachThePanelInFrontWhenTyped) {
  std::vector<ScriptedInput> input;
  for (const std::string& part : GetParam().parts) {
    if (part == "tools" || part == "canvas") {
      input.push_back(part == "tools" ? Event{EventKind::MouseMove, kToolsX + 100, kToolsY + 340}
                                      : Event{EventKind::MouseMove, 1000, 400});
      input.push_back(Event{EventKind::ButtonDown, 1});
      input.push_back(Event{EventKind::ButtonUp, 1});
    } else {
      input.push_back(part);
    }
  }
  answerStartUp();
  backend.addInOrder(input);
  backend.addIdlePasses(int(input.size()));  // one change of a button per pass
  escape();
  run();
  EXPECT_NEAR(state.document.zoom, GetParam().zoom, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(OnePass, InputOrderTest,
                         ::testing::Values(OrderCase{"TwoKeys", {"=", "="}, 1.4},
                                           OrderCase{"ClicksAwayAndBackThenKeys", {"tools", "canvas", "=", "="}, 1.4},
                                           OrderCase{"KeyClickAwayKey", {"=", "tools", "="}, 1.2},
                                           OrderCase{"ClickAwayThenKey", {"tools", "="}, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopTest, EscapeEndsTheLoopWithAnotherPanelInFront) {
  answerStartUp();
  clickToolsBackground();
  escape();
  run();
  EXPECT_EQ(state.panels.zOrder[0], kToolsPanel);
}

TEST_F(LoopTest, ZoomKeysStepByFifthsAndStopAtTheFloor) {
  answerStartUp();
  for (int i = 0; i < 6; ++i) key("-");
  key("=");
  escape();
  Trace<float> zoom;
  trace(zoom, [](const Document& d) { return d.zoom; });
  run();
  expectNear(zoom.values, {0.8, 0.6, 0.4, 0.2, 0.4});  // from the end of the first pass
}

// Ctrl+= and Ctrl+- go through the whole zooms with the pixel under the pointer kept under
// it; "0" fits the document to the canvas at the largest whole zoom, centred.
TEST_F(LoopTest, WholeZoomKeysKeepThePixelUnderThePointerAndZeroFits) {
  answerStartUp();
  backend.addMove(1010, 333);
  for (int i = 0; i < 10; ++i) key(kKeyCtrlEquals);
  for (int i = 0; i < 3; ++i) key(kKeyCtrlMinus);
  escape();
  Trace<float> zoom;
  std::set<std::pair<int, int>> pointed;
  backend.onPass = [&](int) {
    if (state.panels.panels.empty() || !state.document.canvasPanel) return;
    zoom.add(state.document.zoom);
    const Panel& canvas = *state.document.canvasPanel;
    const PanelPoint p = documentPixelAt(state.document, 1010 - canvas.x, 333 - canvas.y, canvas.width, canvas.height);
    pointed.insert({p.x, p.y});
  };
  runSteps(state);
  backend.onPass = nullptr;
  expectNear(zoom.values, {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 24, 16, 12});
  EXPECT_EQ(pointed.size(), 1u) << "the pixel under the pointer moved";
}

TEST_F(LoopTest, ZeroFitsTheDocumentAtTheLargestWholeZoomCentred) {
  answerStartUp();
  key(kKeyCtrlEquals);
  backend.addMove(1010, 333);
  key(kKeyCtrlEquals);
  key("0");
  escape();
  run();
  // The document is 100 x 60: the canvas panel's size decides.
  const Panel& canvas = *state.document.canvasPanel;
  const int expected = std::min({canvas.width / 100, canvas.height / 60, 32});
  EXPECT_GT(expected, 4);
  EXPECT_FLOAT_EQ(state.document.zoom, float(expected));
  EXPECT_EQ(state.document.panX, 0);
  EXPECT_EQ(state.document.panY, 0);
}

// "u" switches the onion skin on and off, "U" cycles its range 1, 2, 3.
TEST_F(LoopTest, OnionKeysSwitchItAndCycleItsRange) {
  answerStartUp();
  for (const char* k : {"u", "U", "U", "U", "u"}) key(k);
  escape();
  Trace<int> onion;
  trace(onion, [](const Document& d) { return (d.onion.on ? 10 : 0) + d.onion.range; });
  run();
  EXPECT_EQ(onion.values, (std::vector<int>{11, 12, 13, 11, 1}));  // from the end of the first pass
}

TEST_F(LoopTest, ZoomButtonsNeverTakeTheZoomToZero) {
  answerStartUp();
  for (int i = 0; i < 3; ++i) clickToolsButton(9);
  clickToolsButton(10);
  escape();
  Trace<float> zoom;
  trace(zoom, [](const Document& d) { return d.zoom; });
  run();
  expectNear(zoom.values, {1.0, 0.5, 0.2, 0.7});
}

TEST_F(LoopTest, FrameKeysAndButtonsStayInsideTheAnimation) {
  // The player shows a new picture on every key, so a step does not wait long.
  desktop.onKey = [](FakeDesktop& d, int, bool up) {
    if (up) fillImage(d.windows[0].content, 0xFF000000u + uint32_t(d.sentKeys.size()));
  };
  answerStartUp();
  clickSteppingCheckBox();
  clickToolsButton(12);  // a new frame after the first, made current
  clickCanvas();          // keys go to the panel in front
  key(".");               // at the last frame: nothing, no keys for the player
  backend.addIdlePasses(1);
  clickToolsButton(4);    // past the last frame wraps to the first
  clickToolsButton(3);    // before the first stays at the first
  clickCanvas();
  key(",");               // at frame 0: nothing
  backend.addIdlePasses(1);
  key(".");
  backend.addIdlePasses(12);  // the step sleeps while the player catches up
  key(",");
  backend.addIdlePasses(12);
  escapeDiscarding();  // the frame or layer added is unsaved work
  Trace<int> frame;
  trace(frame, [](const Document& d) { return d.currentFrame; });
  run();
  EXPECT_EQ(frameCount(state.document), 2);
  EXPECT_EQ(frame.values, (std::vector<int>{0, 1, 0, 1, 0}));
  std::vector<int> sent;
  for (const FakeDesktop::SentKey& k : desktop.sentKeys) sent.push_back(k.virtualKey * (k.up ? -1 : 1));
  const std::vector<int> forward = {190, -190, 190, -190, 190, -190}, back = {188, -188, 188, -188, 188, -188};
  std::vector<int> expected = forward;
  expected.insert(expected.end(), back.begin(), back.end());
  EXPECT_EQ(sent, expected);
}

// A frame inserted after the current one leaves the player where it is, as a tools button
// does; the canvas strip says so, and Ctrl+R types the difference.
TEST_F(LoopTest, CtrlRBringsThePlayerBackInStep) {
  desktop.onKey = [](FakeDesktop& d, int, bool up) {
    if (up) fillImage(d.windows[0].content, 0xFF000000u + uint32_t(d.sentKeys.size()));
  };
  answerStartUp();
  clickToolsButton(12);  // frame 1, the player still at its start
  clickCanvas();
  backend.addIdlePasses(1);
  std::string strip;
  backend.onPass = [&](int) {
    if (!state.panels.panels.empty() && strip.empty() && state.document.currentFrame == 1)
      strip = state.panels.panels[kCanvasPanel].title;
  };
  key("\x12");  // Ctrl+R
  backend.addIdlePasses(12);
  escapeDiscarding();
  run();
  EXPECT_NE(strip.find("video 3 frames behind: Ctrl+R"), std::string::npos) << strip;
  std::vector<int> sent;
  for (const FakeDesktop::SentKey& k : desktop.sentKeys) sent.push_back(k.virtualKey * (k.up ? -1 : 1));
  EXPECT_EQ(sent, (std::vector<int>{190, -190, 190, -190, 190, -190}));
  EXPECT_EQ(state.overlay.playerSteps.at, 3);
}

TEST_F(LoopTest, FrameKeysDoNotStepTheVideoWhileSteppingIsOff) {
  answerStartUp();
  clickToolsButton(12);
  clickCanvas();
  key(",");
  backend.addIdlePasses(1);
  escapeDiscarding();  // the frame or layer added is unsaved work
  Trace<int> frame;
  trace(frame, [](const Document& d) { return d.currentFrame; });
  run();
  EXPECT_EQ(frame.values, (std::vector<int>{0, 1, 0}));
  EXPECT_TRUE(desktop.sentKeys.empty());
}

TEST_F(LoopTest, CaptureFollowsThePlayersPictureAndEveryPassWhileOneIsHeld) {
  answerStartUp();
  backend.addIdlePasses(15);
  for (int i = 0; i < 3; ++i) backend.addHeld({kScanKey1});
  escape();
  int passes = 0, afterFirst = 0, beforeChange = 0, afterIdle = 0;
  backend.onPass = [&](int) {
    if (state.panels.panels.empty()) return;  // still starting up
    ++passes;
    if (passes == 1) afterFirst = desktop.captures;
    if (passes == 8) {
      beforeChange = desktop.captures;
      desktop.windowContent(video)->row(3)[4] = 0xFF00FF00;  // the player shows a new frame
    }
    if (passes == 15) afterIdle = desktop.captures;
  };
  run();
  EXPECT_EQ(beforeChange - afterFirst, 0) << "an unchanged picture is not copied again";
  EXPECT_EQ(afterIdle - beforeChange, 1) << "a changed one once";
  EXPECT_EQ(desktop.captures - afterIdle, 3) << "one on each pass with 1 held";
  EXPECT_EQ(getPixel(state.overlay.displayImage, 4, 3), 0xFF00FF00u);
}

TEST_F(LoopTest, LayerKeysAndToolKeys) {
  answerStartUp();
  clickToolsButton(13);  // a second layer
  clickCanvas();
  key("]");
  backend.addIdlePasses(1);
  key("]");  // beyond the last layer: clamped
  backend.addIdlePasses(1);
  key("b");
  escapeDiscarding();  // the frame or layer added is unsaved work
  run();
  EXPECT_EQ(layerCount(state.document), 2);
  EXPECT_EQ(state.document.currentLayer, 1);
  EXPECT_EQ(state.document.tool, Brush);
}

// The canvas's keys act in the pass after the one that routed them; that pass follows at
// once instead of waiting for the next refresh or input, so by the time the loop waits again
// the key has acted. A clip's picture of the new frame, already decoded, is shown with it.
TEST_F(LoopTest, AStepActsBeforeTheLoopWaitsAgainAndShowsTheClipsPictureWithIt) {
  if (!videoFilesSupported() || std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no video decoder or no ffmpeg";
  const std::string clipPath = (work / "steps.mp4").string();
  const std::string make = "ffmpeg -v error -y -f lavfi -i color=c=black:s=64x32:r=25 -frames:v 8 -c:v libx264 "
                           "-pix_fmt yuv420p '" + clipPath + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  const RunArguments arguments = parseRunArguments({"--video", clipPath});
  backend.addKeys({"\r"});
  backend.addKeys({"n"});
  backend.addIdlePasses(1);  // the message while the clip opens
  backend.addKeys({"\r"});   // setup screen
  clickToolsButton(12);      // a second frame, made current
  clickToolsButton(13);      // a second layer
  clickToolsButton(3);       // back to the first frame, the clip with it
  clickCanvas();
  backend.addIdlePasses(3);
  struct Step {
    std::string key;
    int frame, layer;
  };
  const std::vector<Step> steps = {{".", 1, 0}, {"]", 1, 1}, {",", 0, 1}, {"[", 0, 0}};
  size_t next = 0;
  std::vector<std::string> late;
  // The clip frame each present showed, beside the animation frame on show.
  std::vector<std::pair<int, int>> mismatched;
  auto clip = [&]() -> VideoFileSource& { return dynamic_cast<VideoFileSource&>(*state.overlay.source); };
  auto clipFrameOf = [&](int frame) { return clip().startFrame() + frame * clip().stepFrames(); };
  backend.onPresent = [&](const Image&) {
    if (next > 0 && clip().shownFrame() != clipFrameOf(state.document.currentFrame))
      mismatched.push_back({state.document.currentFrame, clip().shownFrame()});
  };
  backend.onPass = [&](int) {
    if (!backend.scriptDone() || state.panels.panels.empty()) return;
    const Document& d = state.document;
    if (next > 0 && (d.currentFrame != steps[next - 1].frame || d.currentLayer != steps[next - 1].layer))
      late.push_back(steps[next - 1].key);
    if (next == steps.size()) {
      escapeDiscarding();
      next = steps.size() + 1;
      return;
    }
    if (next > steps.size()) return;
    // Decoded ahead, as the cache does around the frame on show.
    ASSERT_NE(clip().waitForFrame(clipFrameOf(steps[next].frame), 5000), nullptr);
    backend.addKeys({steps[next].key});
    ++next;
  };
  ASSERT_TRUE(startUp(state, "", arguments));
  ASSERT_NE(dynamic_cast<VideoFileSource*>(state.overlay.source.get()), nullptr);
  runMainLoop(state);
  backend.onPass = nullptr;
  backend.onPresent = nullptr;
  exitDialogue(state);
  EXPECT_EQ(next, steps.size() + 1);
  EXPECT_TRUE(late.empty()) << "keys that had not acted when the loop waited: " << ::testing::PrintToString(late);
  EXPECT_TRUE(mismatched.empty()) << "presents of an animation frame with another clip frame: "
                                  << ::testing::PrintToString(mismatched);
}

}  // namespace
