/*
 * Checks when the overlay copies its video window again and when a copy counts as a new picture.
 * captureDue decides for a given time, capture makes the copy and captureTaken records when it
 * happened, so the next timed wait counts from there. Times are plain arguments, so nothing here
 * sleeps.
 */
#include "overlay_fixture.h"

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
  // XOR with 0xFF changes the pixel on each call, but a second call restores the first picture:
  // 0xFF001001 becomes 0xFF0010FE and back.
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
      {"the picture changed", true, true, false, false, 1001, true},
      {"it is not copied twice", true, false, false, false, 1002, false},
      {"1 held copies on every pass", true, false, true, false, 1003, true},
      {"so does the pass after a frame step", true, false, false, true, 1004, true},
      {"without reports: not before the timer", false, true, false, false, 1004 + kTimedCaptureMs - 1, false},
      {"without reports: on the timer", false, false, false, false, 1004 + kTimedCaptureMs, true},
  };
  // The steps share one schedule, so their order matters: the timer steps count from the copy at
  // 1004.
  for (const Step& s : steps) {
    desktop.reportsChanges = s.reports;
    if (s.change) changePicture();
    if (s.step) forceCapture(schedule);
    const bool due = captureDue(schedule, overlay, s.keyOne, s.now);
    EXPECT_EQ(due, s.due) << s.what;
    if (due) {
      capture(overlay);
      captureTaken(schedule, s.now);
    }
  }
  // The last copy was at 1004 + kTimedCaptureMs, so 10 ms of the wait are gone.
  EXPECT_EQ(captureDueInMs(schedule, 1004 + kTimedCaptureMs + 10), kTimedCaptureMs - 10);
  desktop.reportsChanges = true;
  captureDue(schedule, overlay, false, 2000);
  EXPECT_EQ(captureDueInMs(schedule, 2000), -1) << "with reports no timer runs";
}

TEST_F(CaptureScheduleTest, OnlyANewPictureCountsAsOne) {
  capture(overlay);
  const uint64_t first = overlay.pictureVersion;
  capture(overlay);
  EXPECT_EQ(overlay.pictureVersion, first) << "the same picture again";
  changePicture();
  capture(overlay);
  EXPECT_EQ(overlay.pictureVersion, first + 1);
  EXPECT_EQ(getPixel(overlay.displayImage, 1, 1), coordinateAt(1, 1) ^ 0xFF);
}

}  // namespace
