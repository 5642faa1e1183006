/*
 * Checks the desktop side against real windows: listing monitors and windows, copying another
 * window's pixels, sending keys and changing the front window. Most tests start a HelperWindow, a
 * separate process whose constructor returns once its window is found or the wait runs out, so
 * they first assert that window() is not null. Copies are compared with testPatternPixel, the
 * pattern the helper is expected to show, and sent keys are read back from the helper's log. The
 * focus tests change the foreground window of the whole desktop.
 */
#include "platform/win32/win32_desktop.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "helper_window.h"
#include "platform/image.h"
#include "platform/win32/win32_backend.h"

namespace {

// Ids compare as plain numbers, so a handle from Windows can be looked up in what Win32Desktop
// lists.
WindowId idOf(HWND window) { return WindowId(reinterpret_cast<uintptr_t>(window)); }

// Pixels of `copy` that differ from the helper's pattern at (sourceX, sourceY) + (x, y).
int patternMismatches(const Image& copy, int width, int height, int sourceX, int sourceY) {
  // Only `width` columns of each row are checked, so the image may be wider than the copied part,
  // as with 130 of 160 columns in the capture test.
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) wrong += copy.row(y)[x] != testPatternPixel(sourceX + x, sourceY + y);
  return wrong;
}

TEST(Win32Desktop, MonitorsHaveRectanglesWorkAreasAndOnePrimary) {
  Win32Desktop desktop;
  const std::vector<MonitorInfo> list = desktop.monitors();
  ASSERT_FALSE(list.empty());
  int primaries = 0;
  for (const MonitorInfo& m : list) {
    EXPECT_LT(m.left, m.right);
    EXPECT_LT(m.top, m.bottom);
    // The work area is the monitor less the taskbar and docked bars, so it may equal the whole
    // monitor but never reach past it.
    EXPECT_GE(m.workLeft, m.left);
    EXPECT_GE(m.workTop, m.top);
    EXPECT_LE(m.workRight, m.right);
    EXPECT_LE(m.workBottom, m.bottom);
    EXPECT_FALSE(m.deviceName.empty());
    EXPECT_LE(m.deviceName.size(), 32u);
    // Bit 0 has the value of Windows' MONITORINFOF_PRIMARY.
    primaries += (m.flags & 1) ? 1 : 0;
  }
  EXPECT_EQ(primaries, 1);
}

TEST(Win32Desktop, FindsAnotherProgramsWindowByItsTitle) {
  HelperWindow helper("Test Clip - YouTube", 500, 300, 200, 150);
  ASSERT_NE(helper.window(), nullptr);
  Win32Desktop desktop;
  const std::vector<TopWindow> windows = desktop.topLevelWindows();
  auto found =
      std::find_if(windows.begin(), windows.end(), [&](const TopWindow& w) { return w.id == idOf(helper.window()); });
  // An ASSERT, since `found` is dereferenced next.
  ASSERT_NE(found, windows.end());
  EXPECT_EQ(found->title, "Test Clip - YouTube");
  EXPECT_NE(desktop.desktopWindow(), kNoWindow);
}

TEST(Win32Desktop, TitlesStopAt254CharactersAndHiddenWindowsAreLeftOut) {
  const std::string longTitle(300, 'y');
  // STATIC is a class Windows provides, so these windows need neither a class of their own nor a
  // helper process.
  HWND shown = CreateWindowExA(0, "STATIC", longTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  HWND hidden =
      CreateWindowExA(0, "STATIC", "hidden youtube", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(shown && hidden);
  Win32Desktop desktop;
  bool sawShown = false, sawHidden = false;
  for (const TopWindow& w : desktop.topLevelWindows()) {
    if (w.id == idOf(shown)) {
      sawShown = true;
      EXPECT_EQ(w.title, std::string(254, 'y'));
    }
    // Gathers over the whole list: one match anywhere leaves it true.
    sawHidden |= w.id == idOf(hidden);
  }
  EXPECT_TRUE(sawShown);
  EXPECT_FALSE(sawHidden);
  DestroyWindow(shown);
  DestroyWindow(hidden);
}

TEST(Win32Desktop, CapturesAnotherProgramsPixelsExactlyWithAlpha255) {
  HelperWindow helper("capture source", 600, 400, 320, 240);
  ASSERT_NE(helper.window(), nullptr);
  Win32Desktop desktop;
  // One preparation serves both captures below, though their rectangles differ.
  desktop.prepareCapture(idOf(helper.window()));
  // Rows as long as a padded Image's, as the overlay keeps them.
  Image* into = createImage(160, 100, 0);
  ASSERT_TRUE(desktop.captureWindow(idOf(helper.window()), 37, 21, 130, 100, *into));
  EXPECT_EQ(patternMismatches(*into, 130, 100, 37, 21), 0);
  // A window that changed size or place needs nothing new; the rectangle just moves.
  ASSERT_TRUE(desktop.captureWindow(idOf(helper.window()), 0, 0, 160, 100, *into));
  EXPECT_EQ(patternMismatches(*into, 160, 100, 0, 0), 0);
  destroyImage(into);
}

TEST(Win32Desktop, RectangleBeyondTheWindowIsBlackOutside) {
  HelperWindow helper("capture edge", 700, 500, 100, 80);
  ASSERT_NE(helper.window(), nullptr);
  Win32Desktop desktop;
  // Filled with a colour that is neither black nor opaque, so pixels the capture leaves untouched
  // outside the window count as wrong.
  Image* into = createImage(60, 50, 0x12345678);
  // 20 columns and 10 rows of the rectangle lie right of and below the window.
  ASSERT_TRUE(desktop.captureWindow(idOf(helper.window()), 60, 40, 60, 50, *into));
  int wrong = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      // The window is 100 x 80 and the rectangle starts at (60, 40), so columns 0-39 and rows 0-39
      // of the copy lie inside.
      const bool inside = 60 + x < 100 && 40 + y < 80;
      wrong += into->row(y)[x] != (inside ? testPatternPixel(60 + x, 40 + y) : 0xFF000000u);
    }
  EXPECT_EQ(wrong, 0);
  // A rectangle wholly to the left: all black, still a success.
  ASSERT_TRUE(desktop.captureWindow(idOf(helper.window()), -100, 0, 60, 50, *into));
  // The capture before put the window's pattern at this pixel, so black here shows that the second
  // call wrote it.
  EXPECT_EQ(into->row(25)[30], 0xFF000000u);
  destroyImage(into);
}

TEST(Win32Desktop, CaptureOfAGoneWindowFailsAndKeepsThePicture) {
  Win32Desktop desktop;
  Image* into = createImage(40, 30, 0xFF445566);
  WindowId gone = kNoWindow;
  {
    // The inner block ends the helper: its destructor asks the window to close and waits for the
    // process, while `gone` keeps the old id.
    HelperWindow helper("soon gone", 650, 450, 50, 40);
    ASSERT_NE(helper.window(), nullptr);
    gone = idOf(helper.window());
    // Prepared while the window still lives, so the capture below must fail even for a source that
    // was once ready.
    desktop.prepareCapture(gone);
  }
  Sleep(100);
  EXPECT_FALSE(desktop.captureWindow(gone, 0, 0, 40, 30, *into));
  EXPECT_FALSE(desktop.captureWindow(kNoWindow, 0, 0, 40, 30, *into));
  // Still the fill colour: a failed capture must leave the last good picture alone.
  EXPECT_EQ(into->row(10)[10], 0xFF445566u);
  // Not made by createImage, so it has no room for 40 x 30 pixels; the call must refuse it
  // although the desktop window exists.
  Image empty;
  EXPECT_FALSE(desktop.captureWindow(desktop.desktopWindow(), 0, 0, 40, 30, empty));
  destroyImage(into);
}

TEST(Win32Desktop, KeysSentAfterBringingAWindowToTheFrontReachIt) {
  HelperWindow helper("key target", 550, 350, 120, 90);
  ASSERT_NE(helper.window(), nullptr);
  Win32Desktop desktop;
  desktop.bringToFront(idOf(helper.window()));
  // Sent keys go to the foreground window, so the rest of the test depends on this.
  EXPECT_EQ(GetForegroundWindow(), helper.window());
  for (int key : {kVirtualKeyPeriod, kVirtualKeyComma}) {
    desktop.sendKey(key, false);
    desktop.sendKey(key, true);
  }
  // The virtual key and the scan code players read: 52 for ".", 51 for ",".
  EXPECT_TRUE(helper.waitForLogLine("keydown 190 52"));
  // The comma's release is the last key event sent. Waiting for its line first lets one reading of
  // the log serve the order checks below.
  EXPECT_TRUE(helper.waitForLogLine("keyup 188 51"));
  const std::string log = helper.log();
  EXPECT_LT(log.find("keydown 190 52"), log.find("keyup 190 52"));
  EXPECT_LT(log.find("keyup 190 52"), log.find("keydown 188 51"));
  // 46 is the character code of ".": the press must arrive as text too, not only as a key.
  EXPECT_NE(log.find("char 46 0"), std::string::npos) << log;
}

TEST(Win32Desktop, OurWindowComesBackToTheFront) {
  HelperWindow helper("front and back", 560, 360, 120, 90);
  ASSERT_NE(helper.window(), nullptr);
  Win32Backend backend;
  ASSERT_TRUE(backend.openWindow(200, 150, true, true));
  Win32Desktop desktop;
  // Puts the helper in front first, since a newly opened window may already be there and takeFocus
  // would then prove nothing.
  desktop.bringToFront(idOf(helper.window()));
  EXPECT_EQ(GetForegroundWindow(), helper.window());
  backend.takeFocus();
  backend.sleep(50);
  EXPECT_EQ(GetForegroundWindow(), reinterpret_cast<HWND>(backend.nativeHandle()));
}

}  // namespace
