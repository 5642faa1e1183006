/*
 * Drives the capture schedule with made-up times, so no test waits on a real clock. A pass asks
 * captureDue; when it says yes, capture copies the fake window's picture and captureTaken tells
 * the schedule when that happened. The schedule carries state from pass to pass, so the steps of a
 * test depend on the ones before them.
 */
#include "overlay_fixture.h"

#include <vector>

#include "overlay/capture_schedule.h"
#include "platform/draw.h"

namespace {

class CaptureScheduleTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    overlay.videoWindow = desktop.addWindow("clip", coordinatePicture(64, 40));
    overlay.width = 64, overlay.height = 40;
    rebuildOverlayImages(overlay);
  }
  // Flips the low byte of pixel (1, 1), so each call differs from the picture before it, but two
  // calls restore the original.
  void changePicture() { desktop.windows.back().content->row(1)[1] ^= 0xFF; }
  CaptureSchedule schedule;
};

TEST_F(CaptureScheduleTest, FollowsChangeReportsAndOtherwiseATimer) {
  struct Step {
    const char* what;
    bool reports, change, keyOne, step;
    int64_t now;
    bool due;
  };
  const Step steps[] = {
      {"the first pass copies", true, false, false, false, 0, true},
      {"nothing changed", true, false, false, false, 1000, false},
      {"the picture changed: the player may still be drawing it", true, true, false, false, 1001, false},
      {"not yet quiet", true, false, false, false, 1001 + kChangeQuietMs - 1, false},
      {"quiet for a moment: copied", true, false, false, false, 1001 + kChangeQuietMs, true},
      {"it is not copied twice", true, false, false, false, 1002 + kChangeQuietMs, false},
      {"1 held copies on every pass", true, false, true, false, 1003, true},
      {"so does the pass after a frame step", true, false, false, true, 1004, true},
      {"without reports: not before the timer", false, true, false, false, 1004 + kTimedCaptureMs - 1, false},
      {"without reports: on the timer", false, false, false, false, 1004 + kTimedCaptureMs, true},
  };
  for (const Step& s : steps) {
    desktop.reportsChanges = s.reports;
    // The change comes before captureDue, so the same pass can already see it reported.
    if (s.change) changePicture();
    if (s.step) forceCapture(schedule);
    const bool due = captureDue(schedule, overlay, s.keyOne, s.now);
    EXPECT_EQ(due, s.due) << s.what;
    if (due) {
      capture(overlay);
      captureTaken(schedule, s.now);
    }
  }
  // The last copy was at 1004 + kTimedCaptureMs, so 10 ms of the timer have gone.
  EXPECT_EQ(captureDueInMs(schedule, 1004 + kTimedCaptureMs + 10), kTimedCaptureMs - 10);
  desktop.reportsChanges = true;
  captureDue(schedule, overlay, false, 2000);  // the change made without reports is reported now
  EXPECT_EQ(captureDueInMs(schedule, 2000), kChangeQuietMs);
  captureTaken(schedule, 2004);
  captureDue(schedule, overlay, false, 2010);
  EXPECT_EQ(captureDueInMs(schedule, 2010), -1) << "with reports no timer runs";
}

// A player drawing a frame in pieces reports a change every millisecond or two: one copy
// once the pieces stop, and while they go on, one a refresh at most.
TEST_F(CaptureScheduleTest, AFrameDrawnInPiecesIsCopiedOnceWholeAndAtMostOnceARefresh) {
  // An initial copy, so that the first-pass copy is not counted among those below.
  capture(overlay);
  captureTaken(schedule, 0);
  std::vector<int64_t> copies;
  auto pass = [&](int64_t now, bool piece) {
    if (piece) changePicture();
    if (captureDue(schedule, overlay, false, now)) {
      capture(overlay);
      captureTaken(schedule, now);
      copies.push_back(now);
    }
  };
  // A frame in six pieces over 10 ms, then nothing; the loop wakes when the copy is due.
  for (int64_t t = 100; t <= 110; t += 2) pass(t, true);
  // Each piece restarts the quiet wait: the last came at 110, so all of it is still ahead.
  EXPECT_EQ(captureDueInMs(schedule, 110), kChangeQuietMs);
  pass(110 + kChangeQuietMs, false);
  EXPECT_EQ(copies, (std::vector<int64_t>{110 + kChangeQuietMs}));
  EXPECT_EQ(captureDueInMs(schedule, 200), -1);
  // Pieces without a pause for 50 ms.
  copies.clear();
  for (int64_t t = 200; t < 250; ++t) pass(t, true);
  // The change at 200 is held for kChangeHoldMs, then copied. The next piece, 1 ms later, starts a
  // new hold, hence 201. A third copy would fall at 202 + 3 * kChangeHoldMs, which must lie past
  // the last pass at 249.
  EXPECT_EQ(copies, (std::vector<int64_t>{200 + kChangeHoldMs, 201 + 2 * kChangeHoldMs}));
}

TEST_F(CaptureScheduleTest, OnlyANewPictureCountsAsOne) {
  capture(overlay);
  const uint64_t first = overlay.pictureVersion;
  capture(overlay);
  EXPECT_EQ(overlay.pictureVersion, first) << "the same picture again";
  changePicture();
  capture(overlay);
  EXPECT_EQ(overlay.pictureVersion, first + 1);
  // 0xFF001001 becomes 0xFF0010FE.
  EXPECT_EQ(getPixel(overlay.displayImage, 1, 1), coordinateAt(1, 1) ^ 0xFF);
}

}  // namespace
