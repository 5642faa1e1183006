// What the artist sees and can do around the canvas: status strips, playback, the tools
// panel's pressed button, Ctrl+D, the skeleton panels out of the way, the quit question.
#include "app_fixture.h"

#include "app/tool_keys.h"

namespace {

class ArtistTest : public AppTest {
 protected:
  // The document (100 x 60) lies in the middle of the canvas panel, around (1270, 460).
  void stroke() {
    backend.addPress(1265, 455);
    backend.addMove(1280, 465);
    backend.addRelease(1280, 465);
  }
  bool cellDrawnOn(int frame = 0) const {
    const Image* cell = state.document.cells[frame][0];
    for (int y = 0; y < cell->height; ++y)
      for (int x = 0; x < cell->width; ++x)
        if (cell->row(y)[x] != kBlankPixel) return true;
    return false;
  }
  void clickCanvas() { click(1000, 400); }  // on the canvas panel, away from the document
  const std::string& canvasTitle() { return state.panels.panels[kCanvasPanel].title; }
  // Calls `look` at the start of every pass once the panels exist.
  void everyPass(std::function<void(int pass)> look) {
    backend.onPass = [this, look, pass = 0](int) mutable {
      if (!state.panels.panels.empty()) look(pass++);
    };
  }
  void run() {
    runSteps(state);
    backend.onPass = nullptr;
  }
  RotopixState state;
};

TEST_F(ArtistTest, SpacePlaysTheFramesAtTwelveASecondWithoutSteppingThePlayer) {
  answerStartUp();
  clickToolsButton(12);
  clickToolsButton(12);  // three frames, the last one current
  Gui tools;
  loadGui(tools, "tools");
  const CheckBox& stepping = tools.checkBoxes.at(0);
  click(kToolsX + stepping.x + 2, kToolsY + stepping.y + 2);  // video stepping on
  releaseGui(tools);
  clickCanvas();
  key(" ");
  backend.addIdlePasses(420);
  key(">");
  backend.addIdlePasses(150);
  key("x");  // any other key stops
  backend.addIdlePasses(2);
  escapeDiscarding();
  std::vector<std::pair<int, int>> changes;  // (pass, frame) whenever the frame changes while playing
  std::string playingTitle;
  everyPass([&](int pass) {
    if (!state.playback.playing) return;
    if (changes.empty() || changes.back().second != state.document.currentFrame)
      changes.push_back({pass, state.document.currentFrame});
    playingTitle = canvasTitle();
  });
  run();
  ASSERT_GE(changes.size(), 6u);
  // The scripted clock moves 1 ms a pass: a frame lasts 83 or 84 passes at 12 fps.
  std::vector<int> frames;
  for (const auto& c : changes) frames.push_back(c.second);
  EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 5), (std::vector<int>{2, 0, 1, 2, 0}));
  for (size_t i = 1; i + 1 < 4; ++i) {
    const int length = changes[i + 1].first - changes[i].first;
    EXPECT_TRUE(length == 83 || length == 84) << length;
  }
  const int last = int(changes.size()) - 1;
  EXPECT_LE(changes[last].first - changes[last - 1].first, 67) << "15 fps after >";
  EXPECT_NE(playingTitle.find("playing 15 fps"), std::string::npos) << playingTitle;
  EXPECT_EQ(state.document.currentFrame, 2) << "back to where play began";
  EXPECT_EQ(state.document.tool, Pencil) << "the key that stopped play does nothing else";
  EXPECT_TRUE(desktop.sentKeys.empty()) << "the player window is never stepped for playback";
}

TEST_F(ArtistTest, AClickStopsPlaybackAndDrawsNothing) {
  answerStartUp();
  clickToolsButton(12);  // two frames, the second current
  clickCanvas();
  key(" ");
  backend.addIdlePasses(90);  // on frame 0 now
  stroke();
  backend.addIdlePasses(2);
  escapeDiscarding();
  run();
  EXPECT_FALSE(state.playback.playing);
  EXPECT_EQ(state.document.currentFrame, 1);
  EXPECT_FALSE(cellDrawnOn(0));
  EXPECT_FALSE(cellDrawnOn(1));
}

TEST_F(ArtistTest, StatusStripsTellTheStateAndTheSave) {
  answerStartUp();
  backend.addIdlePasses(2);
  key("f");
  backend.addIdlePasses(1);
  stroke();
  backend.addIdlePasses(1);
  key("\x13");  // Ctrl+S asks for the name the first time
  backend.typeLine("walk");
  backend.addIdlePasses(3);
  escape();
  std::vector<std::string> titles;
  bool fillShownPressed = false, titleDrawn = false;
  everyPass([&](int) {
    if (titles.empty() || titles.back() != canvasTitle()) titles.push_back(canvasTitle());
    if (canvasTitle().starts_with("saved")) backend.sleptMilliseconds += 2000;  // the notice's two seconds pass
    if (canvasTitle().starts_with("walk  ") && showsText(backend.lastFrame, 820 + 4, 6, canvasTitle())) titleDrawn = true;
    // On the screen itself, so the tools panel was recomposed after the tool changed.
    const Button& fill = state.toolsSet.buttons.at(5);
    if (backend.lastFrame && state.document.tool == Fill && shown(kToolsX + fill.x + 1, kToolsY + fill.y + 1) == 0xFF969696)
      fillShownPressed = true;
  });
  run();
  const std::vector<std::string> expected = {
      "untitled  frame 1/1  layer 1/1  pencil 1  zoom 1  opacity 255",
      "untitled  frame 1/1  layer 1/1  fill  zoom 1  opacity 255",
      "untitled*  frame 1/1  layer 1/1  fill  zoom 1  opacity 255",
      "saved saves/walk.rsc",
      "walk  frame 1/1  layer 1/1  fill  zoom 1  opacity 255",
  };
  EXPECT_EQ(titles, expected);
  EXPECT_TRUE(titleDrawn) << "drawn in the canvas's title strip";
  EXPECT_TRUE(fillShownPressed);
}

TEST_F(ArtistTest, CtrlDDropsAnEmptySelection) {
  answerStartUp();
  key("s");
  backend.addIdlePasses(1);
  key("s");  // select disc
  backend.addIdlePasses(1);
  backend.addMove(1270, 460);
  click(1270, 460);  // radius 0: nothing selected
  backend.addIdlePasses(1);
  key("p");
  stroke();  // draws nothing
  backend.addIdlePasses(1);
  std::string emptyTitle;
  backend.addIdlePasses(1);
  key("\x04");
  stroke();
  backend.addIdlePasses(1);
  escapeDiscarding();
  bool drawnWhileEmpty = true;
  everyPass([&](int) {
    if (canvasTitle().find("nothing selected: Ctrl+D") != std::string::npos) {
      emptyTitle = canvasTitle();
      drawnWhileEmpty = cellDrawnOn();
    }
  });
  run();
  EXPECT_EQ(emptyTitle, "untitled  frame 1/1  layer 1/1  pencil 1  zoom 1  opacity 255  nothing selected: Ctrl+D");
  EXPECT_FALSE(drawnWhileEmpty);
  EXPECT_TRUE(cellDrawnOn()) << "after Ctrl+D the stroke lands";
  EXPECT_EQ(canvasTitle().find("nothing selected"), std::string::npos);
}

TEST_F(ArtistTest, TKeyTintsTheHeldOnionSkin) {
  answerStartUp();
  clickCanvas();
  key(kOnionTintKey);
  backend.addIdlePasses(1);
  escape();
  run();
  EXPECT_TRUE(state.document.onionTinted);
  EXPECT_NE(canvasTitle().find("onion tinted"), std::string::npos);
}

TEST_F(ArtistTest, SkeletonPanelsAreHiddenInAFrameAnimationRun) {
  for (bool animation : {true, false}) {
    SCOPED_TRACE(animation ? "frame animation" : "skeleton");
    backend.addKeys({"\r"});
    if (animation) {
      backend.addKeys({"y"});
      backend.typeLine("walk");
      key(" ");  // "New animation walk"
    } else {
      backend.addKeys({"n"});
    }
    frameVideo();
    backend.addPress(400, 10);  // where the skeleton view's title strip would be
    backend.addRelease(400, 10);
    backend.addIdlePasses(1);
    escape();
    RotopixState s;
    bool seeThrough = false;
    backend.onPass = [&](int) {
      if (!s.panels.panels.empty() && backend.lastFrame) seeThrough = shown(400, 300) == kKeyColour;
    };
    runSteps(s);
    backend.onPass = nullptr;
    EXPECT_EQ(s.panels.panels[kSkeletonViewPanel].hidden, animation);
    EXPECT_EQ(s.panels.panels[kSkeletonTimelinePanel].hidden, animation);
    EXPECT_EQ(seeThrough, animation) << "the desktop shows where the panel would be";
    EXPECT_EQ(s.panels.zOrder[0] == kSkeletonViewPanel, !animation) << "a hidden panel takes no click";
  }
}

TEST_F(ArtistTest, NAtTheExitAsksBeforeThrowingAwayUnsavedWork) {
  answerStartUp();
  stroke();
  backend.addIdlePasses(1);
  escape({"n", "n", "n", "y"});  // N, then N goes back to the first question, then N and Y
  run();
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Save file: Y/N", "Quit without saving? Y/N",
                                               "Save file: Y/N", "Quit without saving? Y/N"}));
  EXPECT_FALSE(exists("saves"));
}

}  // namespace

namespace {

// A clip reference that remembers which animation frames it was told to show, and reports a
// new picture whenever that frame changed since its last copy.
class RecordingSource final : public VideoSource {
 public:
  std::vector<int32_t>* shownFrames = nullptr;
  int* steps = nullptr;
  int* capturesOfNewFrames = nullptr;
  void capture(OverlayWindow&) override {
    if (pending) ++*capturesOfNewFrames;
    pending = false;
  }
  bool hasNewPicture() override { return pending; }
  ReferenceKind kind() const override { return ReferenceKind::Clip; }
  void step(OverlayWindow&, InputState&, StepDirection) override { ++*steps; }
  void showAnimationFrame(int32_t frame) override {
    if (shownFrames->empty() || shownFrames->back() != frame) {
      shownFrames->push_back(frame);
      pending = true;
    }
  }

 private:
  bool pending = false;
};

TEST_F(ArtistTest, AClipReferencePlaysAlong) {
  answerStartUp();
  clickToolsButton(12);
  clickToolsButton(12);  // three frames, the last one current
  clickCanvas();
  key(" ");
  backend.addIdlePasses(200);  // frames 0 and 1 played
  key("x");
  backend.addIdlePasses(2);
  escapeDiscarding();
  std::vector<int32_t> shown;
  int steps = 0, captured = 0;
  bool attached = false;
  everyPass([&](int) {
    if (!attached) {
      auto source = std::make_unique<RecordingSource>();
      source->shownFrames = &shown;
      source->steps = &steps;
      source->capturesOfNewFrames = &captured;
      state.overlay.source = std::move(source);
      attached = true;
    }
  });
  run();
  // The clip was told every frame as it came up, and copied for each, without any step.
  // 0, 1, 2 as the frames are added; 0 and 1 played; 2 again when play stops.
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(captured, int(shown.size())) << "every new frame's picture copied";
  EXPECT_EQ(steps, 0);
}

}  // namespace
