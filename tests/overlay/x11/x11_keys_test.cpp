/*
 * Sends keys through X11Desktop on a private Xvfb server and checks which of the test client's
 * windows gets them, with and without a window manager. Each test starts its XServer before
 * constructing X11Desktop, because the server sets the DISPLAY the desktop connects to. Windows
 * are made and their events read on the server's own connection, so a key mask has to be selected
 * on a window before the keys are sent. A test is skipped when the server or the manager it needs
 * cannot start.
 */
#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None that clash with it.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <utility>

#include "platform/x11/x11_desktop.h"
#include "x_server.h"

namespace {

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test body
// itself.
#define REQUIRE_SERVER(server)                            \
  if (!(server).ok()) GTEST_SKIP() << (server).problem;

struct KeySeen {
  KeySym sym;
  bool press;
};

// The key events the window received, in order.
std::vector<KeySeen> keysReceived(Display* d, Window w) {
  std::vector<KeySeen> seen;
  // Stops once four events are in, otherwise after 50 rounds of 10 ms. A caller expecting no keys
  // therefore waits the full half second.
  for (int i = 0; i < 50 && seen.size() < 4; ++i) {
    XSync(d, False);
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      // Everything else in the queue is taken out and dropped, including keys of other windows.
      if ((e.type == KeyPress || e.type == KeyRelease) && e.xkey.window == w)
        seen.push_back({XLookupKeysym(&e.xkey, 0), e.type == KeyPress});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return seen;
}

Window focused(Display* d) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return focus;
}

void expectStepKeysReachTheWindow(XServer& server, X11Desktop& desktop, Window video) {
  Display* d = server.display;
  // The server delivers key events just to clients that have asked for them, so this comes before
  // the first key.
  XSelectInput(d, video, KeyPressMask | KeyReleaseMask);
  desktop.bringToFront(video);
  // Checked without waiting: the focus has to be on the window when bringToFront returns. A
  // failure here leaves this helper, not the calling test.
  ASSERT_EQ(focused(d), video);
  desktop.sendKey(kVirtualKeyPeriod, false);
  desktop.sendKey(kVirtualKeyPeriod, true);
  desktop.sendKey(kVirtualKeyComma, false);
  desktop.sendKey(kVirtualKeyComma, true);
  auto seen = keysReceived(d, video);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].sym, XK_period);
  EXPECT_TRUE(seen[0].press);
  EXPECT_EQ(seen[1].sym, XK_period);
  EXPECT_FALSE(seen[1].press);
  EXPECT_EQ(seen[2].sym, XK_comma);
  EXPECT_TRUE(seen[2].press);
  EXPECT_FALSE(seen[3].press);
}

}  // namespace

TEST(X11Keys, WithoutManagerFocusMovesButTheWindowIsNotRaised) {
  XServer server;
  REQUIRE_SERVER(server);
  Display* d = server.display;
  Window video = makeWindow(d, 0, 0, 200, 200, "Clip - YouTube");
  // Created after the video window, so it starts above it and covers its part from (50, 50) on.
  Window ours = makeWindow(d, 50, 50, 200, 200, "rotopix");
  X11Desktop desktop;
  expectStepKeysReachTheWindow(server, desktop, video);
  // Our window stays in front: the root's children run bottom to top.
  Window rootReturn, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(d, DefaultRootWindow(d), &rootReturn, &parent, &children, &count);
  // Guards the index count - 1 below, which would wrap round if count were 0.
  ASSERT_GE(count, 2u);
  EXPECT_EQ(children[count - 1], ours);
  XFree(children);
}

TEST(X11Keys, WithManagerTheWindowIsActivated) {
  XServer server;
  REQUIRE_SERVER(server);
  if (!server.startWindowManager()) GTEST_SKIP() << server.problem;
  Display* d = server.display;
  Window video = makeWindow(d, 0, 0, 200, 200, "Clip - YouTube");
  Window ours = makeWindow(d, 50, 50, 200, 200, "rotopix");
  // Puts the focus on the other window, so that bringToFront has something to change.
  XSetInputFocus(d, ours, RevertToParent, CurrentTime);
  X11Desktop desktop;
  waitFor(d, [&] {
    auto list = desktop.topLevelWindows();
    return list.size() >= 2;
  });
  expectStepKeysReachTheWindow(server, desktop, video);
}

TEST(X11Keys, KeysNeverReachAnotherWindowWhenThePlayerHasGone) {
  XServer server;
  REQUIRE_SERVER(server);
  Display* d = server.display;
  Window video = makeWindow(d, 0, 0, 200, 200, "Clip - YouTube");
  Window ours = makeWindow(d, 50, 50, 200, 200, "rotopix");
  XSelectInput(d, ours, KeyPressMask | KeyReleaseMask);
  XSetInputFocus(d, ours, RevertToParent, CurrentTime);
  XDestroyWindow(d, video);
  // The desktop talks to the server on another connection; this makes sure the window is gone
  // before its stale id is used there.
  XSync(d, False);
  X11Desktop desktop;
  desktop.bringToFront(video);
  desktop.sendKey(kVirtualKeyPeriod, false);
  desktop.sendKey(kVirtualKeyPeriod, true);
  EXPECT_TRUE(keysReceived(d, ours).empty());
  // Nor without any window brought to the front first.
  X11Desktop fresh;
  // This desktop has had no bringToFront call, while our window was given the focus above, so a
  // stray key would show up there.
  fresh.sendKey(kVirtualKeyComma, false);
  fresh.sendKey(kVirtualKeyComma, true);
  EXPECT_TRUE(keysReceived(d, ours).empty());
}

// A key typed alone reaches the player, and the focus is back with our window when the call
// returns, so a key the user types next (here through another client, as xdotool does) is ours.
TEST(X11Keys, KeyTypedAloneReachesThePlayerOnlyAndTheFocusComesBack) {
  for (const bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "openbox" : "no window manager");
    XServer server;
    REQUIRE_SERVER(server);
    if (manager && !server.startWindowManager()) GTEST_SKIP() << server.problem;
    Display* d = server.display;
    Window video = makeWindow(d, 0, 0, 200, 200, "Clip - YouTube");
    Window ours = makeWindow(d, 50, 50, 200, 200, "rotopix");
    XSelectInput(d, video, KeyPressMask | KeyReleaseMask);
    XSelectInput(d, ours, KeyPressMask | KeyReleaseMask);
    X11Desktop desktop;
    waitFor(d, [&] { return desktop.topLevelWindows().size() >= 2; });
    // Done once both windows are listed, since a manager may move the focus while it takes on new
    // ones.
    XSetInputFocus(d, ours, RevertToParent, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(desktop.canTypeKeyAlone());
    desktop.typeKeyAlone(video, kVirtualKeyPeriod);
    EXPECT_EQ(focused(d), ours);
    Display* user = XOpenDisplay(DisplayString(d));
    ASSERT_NE(user, nullptr);
    const KeyCode comma = XKeysymToKeycode(user, XK_comma);
    XTestFakeKeyEvent(user, comma, True, CurrentTime);
    XTestFakeKeyEvent(user, comma, False, CurrentTime);
    XSync(user, False);
    XCloseDisplay(user);
    // Both windows' key events, in the order they came.
    std::vector<std::pair<Window, KeySym>> presses;
    // Runs all 30 rounds, about 300 ms, with no early end, so that a surplus key arriving late
    // still fails the comparison.
    for (int i = 0; i < 30; ++i) {
      XSync(d, False);
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress) presses.emplace_back(e.xkey.window, XLookupKeysym(&e.xkey, 0));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(presses, (std::vector<std::pair<Window, KeySym>>{{video, XK_period}, {ours, XK_comma}}));
  }
}
