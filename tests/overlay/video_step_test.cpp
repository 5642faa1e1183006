#include "overlay_fixture.h"

#include "platform/draw.h"

namespace {

// A player that shows its next or previous frame when the step key goes up.
void playerSteps(FakeDesktop& desktop, int virtualKey, bool up) {
  if (!up) return;
  Image* picture = desktop.windows[0].content;
  picture->row(0)[0] += virtualKey == kVirtualKeyPeriod ? 1 : -1;
}

class VideoStepTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    overlay.videoWindow = desktop.addWindow("Clip - YouTube", createImage(64, 48, 0xFF000000 | 100));
    overlay.width = 64;
    overlay.height = 48;
  }
  std::vector<FakeDesktop::SentKey> pairsOf(int key) {
    std::vector<FakeDesktop::SentKey> keys;
    for (int i = 0; i < 3; ++i) {
      keys.push_back({key, false});
      keys.push_back({key, true});
    }
    return keys;
  }
  uint32_t playerFrame() { return desktop.windows[0].content->row(0)[0] & 0xFFFFFF; }
};

}  // namespace

static bool operator==(const FakeDesktop::SentKey& a, const FakeDesktop::SentKey& b) {
  return a.virtualKey == b.virtualKey && a.up == b.up;
}

TEST_F(VideoStepTest, EachDirectionTypesThreeKeyPairsBetweenFocusChanges) {
  desktop.onKey = playerSteps;
  const struct {
    StepDirection direction;
    int key;
    uint32_t frameAfter;
  } cases[] = {{StepDirection::Forward, kVirtualKeyPeriod, 103}, {StepDirection::Back, kVirtualKeyComma, 100}};
  for (const auto& c : cases) {
    desktop.sentKeys.clear();
    desktop.broughtToFront.clear();
    backend.focusTaken = 0;
    backend.sleptMilliseconds = 0;
    stepVideo(overlay, input, c.direction);
    EXPECT_EQ(desktop.sentKeys, pairsOf(c.key));
    EXPECT_EQ(desktop.broughtToFront, std::vector<WindowId>{overlay.videoWindow});
    EXPECT_EQ(backend.focusTaken, 1);
    EXPECT_EQ(playerFrame(), c.frameAfter);
    // A player that answers at once costs only the fixed waits: 50 + 3 x (10 + 50) ms.
    EXPECT_EQ(backend.sleptMilliseconds, 230);
  }
}

TEST_F(VideoStepTest, KeyDownIsHeldTenMillisecondsBeforeItsKeyUp) {
  std::vector<long> sleptAtKey;
  static ScriptedBackend* scripted = nullptr;
  static std::vector<long>* record = nullptr;
  scripted = &backend;
  record = &sleptAtKey;
  desktop.onKey = [](FakeDesktop& d, int key, bool up) {
    record->push_back(scripted->sleptMilliseconds);
    playerSteps(d, key, up);
  };
  stepVideo(overlay, input, StepDirection::Forward);
  ASSERT_EQ(sleptAtKey.size(), 6u);
  EXPECT_EQ(sleptAtKey[0], 50);  // after the focus wait
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sleptAtKey[2 * i + 1] - sleptAtKey[2 * i], 10) << "pair " << i;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(sleptAtKey[2 * i + 2] - sleptAtKey[2 * i + 1], 50) << "after pair " << i;
}

TEST_F(VideoStepTest, SlowPlayerIsAwaitedBeforeTheNextKeyUpToTheLimit) {
  // A player that needs a few polls to show its frame: one change on the third capture after each key.
  static int capturesAtKey = 0;
  static FakeDesktop* fake = nullptr;
  fake = &desktop;
  desktop.onKey = [](FakeDesktop& d, int, bool up) {
    if (up) capturesAtKey = d.captures;
  };
  backend.onPass = [&](int) {
    if (fake->captures == capturesAtKey + 3) fake->windows[0].content->row(5)[5] ^= 0xFF;
  };
  stepVideo(overlay, input, StepDirection::Back);
  // Each key: 10 held, 50 after, then polls every 10 ms until the change shows.
  EXPECT_GT(backend.sleptMilliseconds, 230);
  EXPECT_LT(backend.sleptMilliseconds, 50 + 3 * (10 + 300));

  // A player slower than a back-step of a long-GOP clip (1.3 s a frame) is still awaited.
  static int keysSent = 0;
  keysSent = 0;
  desktop.onKey = [](FakeDesktop&, int, bool up) { keysSent += up; };
  const long sleptBefore = backend.sleptMilliseconds;
  int shownFor = 0;  // keys whose frame the player has shown
  backend.onPass = [&](int) {
    if (shownFor < keysSent && backend.sleptMilliseconds - sleptBefore >= 1500 * keysSent) {
      fake->windows[0].content->row(5)[5] ^= 0xFF;
      shownFor = keysSent;
    }
  };
  desktop.sentKeys.clear();
  stepVideo(overlay, input, StepDirection::Back);
  EXPECT_EQ(desktop.sentKeys, pairsOf(kVirtualKeyComma));
  EXPECT_GE(backend.sleptMilliseconds - sleptBefore, 3 * 1500);
}

// A picture that never changes: the first key waits out the limit of about five seconds and
// the rest of the step is given up; the place is marked, so the next step back is given up at
// once, and the status says so. Keys typed meanwhile stay for the program.
TEST_F(VideoStepTest, PlayerThatNeverStepsIsGivenUpAndItsPlaceKept) {
  bool typed = false;
  backend.onPass = [&](int) {
    if (!typed && backend.sleptMilliseconds >= 1000) {
      backend.addKeys({"x"});
      typed = true;
    }
  };
  stepVideo(overlay, input, StepDirection::Back);
  backend.onPass = nullptr;
  EXPECT_EQ(desktop.sentKeys, (std::vector<FakeDesktop::SentKey>{{kVirtualKeyComma, false}, {kVirtualKeyComma, true}}));
  EXPECT_GE(backend.sleptMilliseconds, 50 + 10 + 4990);
  EXPECT_LE(backend.sleptMilliseconds, 50 + 10 + 5010 + 50);
  EXPECT_EQ(backend.focusTaken, 1);
  EXPECT_EQ(overlay.playerSteps.at, 0);
  EXPECT_EQ(overlay.playerSteps.first, std::optional<int64_t>(0));
  EXPECT_EQ(playerStepStatus(overlay.playerSteps, 0), "the video did not step");
  // On animation frame 1 the player would have been wanted three frames on.
  EXPECT_EQ(playerStepStatus(overlay.playerSteps, 1), "video 3 frames behind: Ctrl+R  the video did not step");

  const long slept = backend.sleptMilliseconds;
  desktop.sentKeys.clear();
  stepVideo(overlay, input, StepDirection::Back);
  EXPECT_TRUE(desktop.sentKeys.empty());
  EXPECT_EQ(backend.sleptMilliseconds, slept) << "given up at once";
  EXPECT_EQ(overlay.playerSteps.notice, "the video is at its first frame");
  pollKeys(input);
  EXPECT_EQ(input.lastKey, "x") << "the key typed during the step was lost";
}

// Ctrl+R types the difference between where the player stands and where the frame wants it,
// never below a first frame it was seen at.
TEST_F(VideoStepTest, BringingThePlayerInStepTypesTheDifference) {
  desktop.onKey = playerSteps;
  const struct {
    int64_t at;
    std::optional<int64_t> first;
    int32_t frame;
    int key, count;
    int64_t after;
  } cases[] = {
      {3, {}, 2, kVirtualKeyPeriod, 3, 6},  // a frame inserted after frame 1 without a step
      {6, {}, 1, kVirtualKeyComma, 3, 3},
      {4, std::optional<int64_t>(1), 0, kVirtualKeyComma, 3, 1},  // never below the first frame
      {9, {}, 3, 0, 0, 9},  // in step: nothing typed
  };
  for (const auto& c : cases) {
    overlay.playerSteps = PlayerSteps{};
    overlay.playerSteps.at = c.at;
    overlay.playerSteps.first = c.first;
    desktop.sentKeys.clear();
    bringPlayerInStep(overlay, input, c.frame);
    std::vector<FakeDesktop::SentKey> keys;
    for (int i = 0; i < c.count; ++i) {
      keys.push_back({c.key, false});
      keys.push_back({c.key, true});
    }
    EXPECT_EQ(desktop.sentKeys, keys) << "from " << c.at << " to frame " << c.frame;
    EXPECT_EQ(overlay.playerSteps.at, c.after);
  }
}

// Where the platform types keys alone, the player never holds the focus between keys: it is
// not brought to the front at all, and each key is one call that gives the focus back.
TEST_F(VideoStepTest, KeysTypedAloneLeaveThePlayerNoFocus) {
  desktop.typesKeysAlone = true;
  desktop.onKey = playerSteps;
  stepVideo(overlay, input, StepDirection::Forward);
  EXPECT_EQ(desktop.keysTypedAlone, std::vector<WindowId>(3, overlay.videoWindow));
  EXPECT_EQ(desktop.sentKeys, pairsOf(kVirtualKeyPeriod));
  EXPECT_TRUE(desktop.broughtToFront.empty());
  EXPECT_EQ(playerFrame(), 103u);
}

TEST_F(VideoStepTest, PlayerWindowThatHasGoneGetsNoKeysAndFocusComesBack) {
  destroyImage(desktop.windows[0].content);
  desktop.windows.clear();
  stepVideo(overlay, input, StepDirection::Forward);
  EXPECT_TRUE(desktop.sentKeys.empty());
  EXPECT_EQ(backend.focusTaken, 1);
  EXPECT_EQ(playerStepStatus(overlay.playerSteps, 1), "the video window closed");
}

TEST_F(VideoStepTest, NoVideoWindowOrTheDesktopSendsNothing) {
  for (WindowId window : {kNoWindow, FakeDesktop::kDesktopId}) {
    overlay.videoWindow = window;
    stepVideo(overlay, input, StepDirection::Forward);
    EXPECT_TRUE(desktop.sentKeys.empty());
    EXPECT_TRUE(desktop.broughtToFront.empty());
    EXPECT_EQ(backend.focusTaken, 0);
    EXPECT_EQ(backend.sleptMilliseconds, 0);
  }
}
