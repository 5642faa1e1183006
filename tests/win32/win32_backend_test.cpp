/*
 * Drives a real window of the backend with window messages and checks the key texts, held keys and
 * events that come out. The fixture opens a 320 x 200 window and drops what waits, so each of its
 * tests starts with empty input. SendMessageA returns only after the window procedure has run, so
 * those tests read the result at once. Posted messages and keys sent through Win32Desktop go
 * through a queue instead, and the tests give them time with the backend's sleep calls. The typing
 * test also needs our window in the foreground.
 */
#include "platform/win32/win32_backend.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/image.h"
#include "platform/win32/win32_desktop.h"

namespace {

// A string of its own because a hex escape in a literal runs on: in "\xFFD", F10's text, the D
// would be read as one more hex digit.
const std::string kExt = std::string(1, char(0xFF));

// lParam of a key message: scan code in bits 16-23, the extended flag in bit 24.
LPARAM keyParam(int scan, bool extended = false, bool up = false) {
  // The 1 is the repeat count in the low 16 bits: one press. keyParam(30) gives 0x001E0001.
  uint32_t p = 1u | (uint32_t(scan & 0xFF) << 16);
  if (extended) p |= 1u << 24;
  // Bit 30 says the key was down before, bit 31 that it is going up; a real WM_KEYUP has both set.
  if (up) p |= 3u << 30;
  return LPARAM(p);
}

// Takes the waiting key texts in order and ends each with "|", so "a" then "b" gives "a|b|" and
// nothing waiting gives "". The mark tells one text of two bytes from two texts. Tests also call
// it just to empty the queue.
std::string drainKeys(Win32Backend& b) {
  std::string all, text;
  while (b.nextKeyText(text)) all += text + "|";
  return all;
}

// Googletest builds a new fixture for each test, so neither a window nor a held key carries over.
// A failed ASSERT in SetUp skips the test body, which may therefore rely on `window` being a live
// handle.
struct OpenWindow : ::testing::Test {
  Win32Backend backend;
  HWND window = nullptr;
  void SetUp() override {
    ASSERT_TRUE(backend.ok()) << backend.error();
    ASSERT_TRUE(backend.openWindow(320, 200, true, true));
    window = reinterpret_cast<HWND>(backend.nativeHandle());
    ASSERT_TRUE(IsWindow(window));
    // Opening a window can bring messages of its own. They are dropped here, keys first and then
    // events, so a test finds only the input it makes.
    drainKeys(backend);
    Event e;
    while (backend.nextEvent(e)) {
    }
  }
};

TEST_F(OpenWindow, IsABorderlessTopMostPopupSeeThroughOnTheKeyColour) {
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a thin border alone fails this too.
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME));
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_LAYERED);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
  // A COLORREF keeps red in the low byte, unlike the images' pixels, but this colour reads the
  // same both ways: 0x00FF00FF.
  EXPECT_EQ(key, RGB(255, 0, 255));
  EXPECT_TRUE(flags & LWA_COLORKEY);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right - client.left, 320);
  EXPECT_EQ(client.bottom - client.top, 200);
}

TEST_F(OpenWindow, ProcedureTurnsPenGesturesOffAndPassesEverythingElseOn) {
  // SendMessageA hands back what the window procedure returned, so the answer can be checked
  // without a pen. The cast matches the signed LRESULT to the unsigned literal.
  EXPECT_EQ(uintptr_t(SendMessageA(window, 0x02CC, 0, 0)), 0x00198319u);
  // The window's own procedure still runs behind ours.
  SendMessageA(window, WM_CHAR, 'q', keyParam(16));
  EXPECT_EQ(drainKeys(backend), "q|");
}

TEST_F(OpenWindow, ReopeningMakesANewWindowWithTheGestureProcedureAgain) {
  ASSERT_TRUE(backend.openWindow(100, 80, true, true));
  // The fixture's `window` still holds the first handle, now dead, so the messages below must go
  // to `second`.
  HWND second = reinterpret_cast<HWND>(backend.nativeHandle());
  EXPECT_NE(second, window);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(uintptr_t(SendMessageA(second, 0x02CC, 0, 0)), 0x00198319u);
  SendMessageA(second, WM_CHAR, 'z', keyParam(44));
  EXPECT_EQ(drainKeys(backend), "z|");
}

TEST_F(OpenWindow, KeyMessagesGiveKeyTexts) {
  struct Case {
    UINT message;
    WPARAM key;
    int scan;
    bool extended;
    std::string text;
  };
  // The letter after the prefix is the scan code read as ASCII: 0x4B is "K", 0x3B is ";". Home
  // comes with scan code 0 and must still give "G" (0x47), so the virtual key has to be enough
  // there.
  const Case cases[] = {
      {WM_CHAR, 'a', 30, false, "a"},
      {WM_CHAR, 13, 28, false, "\r"},
      {WM_CHAR, 27, 1, false, "\x1b"},
      {WM_CHAR, 8, 14, false, "\b"},
      {WM_CHAR, 19, 31, false, "\x13"},  // Ctrl+S arrives as its control code
      {WM_CHAR, 26, 44, false, "\x1a"},  // Ctrl+Z
      {WM_CHAR, 0xE9, 0, false, ""},     // a code-page letter: no text of ours
      {WM_CHAR, 0xFF, 0, false, ""},     // never a stray extended-key prefix
      {WM_KEYDOWN, VK_LEFT, 0x4B, true, kExt + "K"},
      {WM_KEYDOWN, VK_RIGHT, 0x4D, true, kExt + "M"},
      {WM_KEYDOWN, VK_UP, 0x48, true, kExt + "H"},
      {WM_KEYDOWN, VK_DOWN, 0x50, true, kExt + "P"},
      {WM_KEYDOWN, VK_DELETE, 0x53, true, kExt + "S"},
      {WM_KEYDOWN, VK_HOME, 0, true, kExt + "G"},  // injected without a scan code
      {WM_KEYDOWN, VK_F1, 0x3B, false, kExt + ";"},
      {WM_SYSKEYDOWN, VK_F10, 0x44, false, kExt + "D"},
      {WM_KEYDOWN, 'A', 30, false, ""},  // its text comes as WM_CHAR
      {WM_KEYDOWN, VK_RETURN, 28, false, ""},
      {WM_KEYDOWN, VK_CONTROL, 29, false, ""},
  };
  for (const Case& c : cases) {
    SendMessageA(window, c.message, c.key, keyParam(c.scan, c.extended));
    std::string text;
    const bool got = backend.nextKeyText(text);
    EXPECT_EQ(got ? text : std::string(), c.text) << "message " << c.message << " key " << c.key;
    // Leaves nothing waiting, so a case cannot read a text from the one before it.
    drainKeys(backend);
  }
}

// Keys and mouse messages stay in the order they came; a held key's repeats are dropped
// while a key still waits, so the program never falls behind a held key.
TEST_F(OpenWindow, KeysAndMouseKeepTheirOrderAndRepeatsDoNotPileUp) {
  // Windows sets bit 30 on the messages of a held key. Scan code 52 with it gives 0x40340001.
  const LPARAM repeat = keyParam(52) | LPARAM(1u << 30);
  SendMessageA(window, WM_CHAR, 'a', keyParam(30));
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  SendMessageA(window, WM_CHAR, '.', repeat);
  SendMessageA(window, WM_KEYDOWN, VK_LEFT, keyParam(0x4B, true) | LPARAM(1u << 30));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  SendMessageA(window, WM_CHAR, 'b', keyParam(48));
  std::string order;
  // Looks at the waiting items without taking them, so "a" and "b" still wait until the drain
  // below.
  for (const InputItem& i : backend.pendingInput().items()) {
    if (i.isKey) order += i.key;
    if (i.event.kind == EventKind::ButtonDown) order += "D";
    if (i.event.kind == EventKind::ButtonUp) order += "U";
  }
  // The "a" waits when the full stop and the left arrow arrive as repeats, so both are dropped.
  // The "b" has bit 30 clear and is kept although a key waits.
  EXPECT_EQ(order, "aDUb");
  drainKeys(backend);
  SendMessageA(window, WM_CHAR, '.', repeat);  // nothing waits now: the repeat counts
  EXPECT_EQ(drainKeys(backend), ".|");
}

TEST_F(OpenWindow, HeldKeysBySetOneScanCodeWithBothTwinsSeparate) {
  // Both Ctrl keys have scan code 29 and differ only in the extended flag. keyHeld(29) must stay
  // true until both are up.
  SendMessageA(window, WM_KEYDOWN, VK_CONTROL, keyParam(29));        // left Ctrl
  SendMessageA(window, WM_KEYDOWN, VK_CONTROL, keyParam(29, true));  // right Ctrl
  SendMessageA(window, WM_KEYDOWN, VK_UP, keyParam(72, true));       // arrow up
  EXPECT_TRUE(backend.keyHeld(29));
  EXPECT_TRUE(backend.keyHeld(72));
  EXPECT_FALSE(backend.keyHeld(80));
  SendMessageA(window, WM_KEYUP, VK_CONTROL, keyParam(29, false, true));
  EXPECT_TRUE(backend.keyHeld(29)) << "the right Ctrl is still down";
  SendMessageA(window, WM_KEYUP, VK_CONTROL, keyParam(29, true, true));
  EXPECT_FALSE(backend.keyHeld(29));
  // Keys let go while another window has the focus never come back up: forget them.
  SendMessageA(window, WM_KILLFOCUS, 0, 0);
  // The arrow never got a WM_KEYUP here, so only the loss of focus can have cleared it.
  EXPECT_FALSE(backend.keyHeld(72));
  EXPECT_FALSE(backend.keyHeld(0));
  // 300 does not fit the 8 bits a key message has for the scan code; the answer must be a plain
  // false.
  EXPECT_FALSE(backend.keyHeld(300));
}

TEST_F(OpenWindow, MouseAndCloseMessagesGiveEvents) {
  SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(17, 23));
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(17, 23));
  // The low word becomes 65531 (0xFFFB), which has to be read as a signed 16-bit number to give
  // -5.
  SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(uint16_t(-5), 40));  // dragged off the left edge
  // The last move was to (-5, 40), so a ButtonUp at (17, 23) proves that the position comes from
  // the button's own message.
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(17, 23));
  SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  SendMessageA(window, WM_MBUTTONUP, 0, 0);
  SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);  // not ours: ignored
  SendMessageA(window, WM_CLOSE, 0, 0);
  // For buttons, `a` is 1 for left, 2 for right and 4 for middle, as a bit mask would number them.
  struct Want {
    EventKind kind;
    int a, b, c = 0, d = 0;
  };
  // Button events carry the position they happened at (b = 1, at c, d).
  const Want want[] = {{EventKind::MouseMove, 17, 23},        {EventKind::ButtonDown, 1, 1, 17, 23},
                       {EventKind::MouseMove, -5, 40},        {EventKind::ButtonUp, 1, 1, 17, 23},
                       {EventKind::ButtonDown, 2, 1, 0, 0},   {EventKind::ButtonUp, 4, 1, 0, 0},
                       {EventKind::Close, 0, 0}};
  // The real pointer may add moves of its own (capture changes make one): only ours count.
  std::vector<Event> got;
  for (Event e; backend.nextEvent(e);) {
    const bool ours = e.kind != EventKind::MouseMove || (e.a == 17 && e.b == 23) || (e.a == -5 && e.b == 40);
    if (ours) got.push_back(e);
  }
  // Eight messages went in and seven events must come out, as the wheel gives none. It is an
  // ASSERT because the loop indexes `want` by the position in `got`.
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].a, want[i].a) << i;
    if (want[i].kind != EventKind::Close) {
      EXPECT_EQ(got[i].b, want[i].b) << i;
    }
    if (want[i].kind == EventKind::ButtonDown || want[i].kind == EventKind::ButtonUp) {
      EXPECT_EQ(got[i].c, want[i].c) << i;
      EXPECT_EQ(got[i].d, want[i].d) << i;
    }
  }
  EXPECT_TRUE(IsWindow(window)) << "a close asks the program; the window stays until it decides";
}

TEST_F(OpenWindow, PresentedFrameIsWhatTheWindowShows) {
  Image* frame = createImage(320, 200, 0xFF102030);
  ASSERT_NE(frame, nullptr);
  // Every second 16 x 16 square gets colours made from its position: (16, 0) is 0xFF010000. x
  // fills bits 12-20 and y bits 0-7, so no two of them are alike and a shifted or flipped picture
  // shows. Red stays below 0x14, so the see-through key colour cannot occur.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if ((x / 16 + y / 16) % 2) frame->row(y)[x] = 0xFF000000u | uint32_t(x << 12) | uint32_t(y);
  backend.present(*frame, true);
  backend.sleep(50);
  Win32Desktop desktop;
  Image* copy = createImage(320, 200, 0);
  ASSERT_TRUE(desktop.captureWindow(WindowId(backend.nativeHandle()), 0, 0, 320, 200, *copy));
  int wrong = 0;
  // Compares all 32 bits, alpha included, and goes through row() for each line, as rows may be
  // padded.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) wrong += copy->row(y)[x] != frame->row(y)[x];
  EXPECT_EQ(wrong, 0);
  destroyImage(copy);
  destroyImage(frame);
}

TEST_F(OpenWindow, TypedKeysArriveAsKeyTextsAndHeldKeys) {
  // The real way in: the input queue, then TranslateMessage makes the WM_CHAR.
  backend.takeFocus();
  backend.sleep(100);
  // Injected keys go to whichever window is in front, so without the focus the test stops before
  // typing into another program.
  ASSERT_EQ(GetForegroundWindow(), window);
  Win32Desktop desktop;
  desktop.sendKey(190, false);
  bool held = false;
  // Waits up to about a second in steps of 10 ms, as the press arrives through the input queue.
  for (int i = 0; i < 100 && !held; ++i) {
    backend.sleep(10);
    held = backend.keyHeld(52);
  }
  EXPECT_TRUE(held) << "the full stop's scan code is 52";
  desktop.sendKey(190, true);
  backend.sleep(50);
  EXPECT_FALSE(backend.keyHeld(52));
  EXPECT_EQ(drainKeys(backend), ".|");

  struct Typed {
    bool withCtrl;
    int virtualKey;
    std::string text;
  };
  const Typed typed[] = {
      {true, 'S', "\x13"},  // Ctrl+S: its control code, from TranslateMessage
      {false, VK_LEFT, kExt + "K"}, {false, VK_RETURN, "\r"},
      {false, VK_ESCAPE, "\x1b"},   {false, VK_SHIFT, ""},  // a key with no text of its own
  };
  for (const Typed& t : typed) {
    // Ctrl goes down before the key and up after it, so it is held when S is translated: 0x53
    // keeps its low five bits and becomes 0x13.
    if (t.withCtrl) desktop.sendKey(VK_CONTROL, false);
    desktop.sendKey(t.virtualKey, false);
    desktop.sendKey(t.virtualKey, true);
    if (t.withCtrl) desktop.sendKey(VK_CONTROL, true);
    backend.sleep(100);
    // A key without a text must leave nothing, not even the "|" that drainKeys puts after each
    // text.
    EXPECT_EQ(drainKeys(backend), t.text.empty() ? "" : t.text + "|") << "virtual key " << t.virtualKey;
  }
}

TEST(Win32Backend, SleepsPlainOrUntilAKey) {
  Win32Backend backend;
  ASSERT_TRUE(backend.openWindow(64, 64, true, true));
  HWND window = reinterpret_cast<HWND>(backend.nativeHandle());
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  backend.sleep(30);
  // One millisecond less than asked, to allow for rounding in the timers.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(29));

  // A key that is waiting ends the key sleep at once, and stays to be taken.
  PostMessageA(window, WM_CHAR, 'k', keyParam(37));
  start = Clock::now();
  // The key was posted, not sent, so it still lies in the thread's queue and the sleep itself has
  // to notice it. Missing it would take 5 seconds, well over the limit below.
  backend.sleepUntilKey(5000);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
  std::string text;
  ASSERT_TRUE(backend.nextKeyText(text));
  EXPECT_EQ(text, "k");

  // ... but not the plain sleep.
  PostMessageA(window, WM_CHAR, 'k', keyParam(37));
  start = Clock::now();
  // The posted key comes in during this sleep and must not cut it short.
  backend.sleep(60);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(59));
}

}  // namespace
