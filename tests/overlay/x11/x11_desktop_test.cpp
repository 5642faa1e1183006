/*
 * Runs X11Desktop against an X server started for each test and checks the monitors and top-level
 * windows it reports. The helpers play the other programs on that server: they define RandR
 * monitors, set the root properties a window manager would set, and look entries up in the
 * returned lists. Each test first arranges the server over the fixture's own connection, then asks
 * an X11Desktop for its lists. A change must therefore have reached the server before the desktop
 * is asked.
 */
#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None that clash with it.
#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "platform/x11/x11_desktop.h"
#include "x_server.h"

namespace {

// GTEST_SKIP returns from the function it stands in, so this belongs in a test body; in a helper
// it would leave only the helper.
#define REQUIRE_SERVER(server)                            \
  if (!(server).ok()) GTEST_SKIP() << (server).problem;

// The monitor is allocated with no outputs, so it is a purely logical one with the given geometry.
// The final XSync makes the server process the request before another connection asks for
// monitors.
void addMonitor(Display* display, const char* name, int x, int y, int width, int height, bool primary) {
  XRRMonitorInfo* m = XRRAllocateMonitor(display, 0);
  m->name = XInternAtom(display, name, False);
  m->primary = primary;
  m->x = x;
  m->y = y;
  m->width = width;
  m->height = height;
  m->mwidth = width / 4;
  m->mheight = height / 4;
  XRRSetMonitor(display, DefaultRootWindow(display), m);
  XRRFreeMonitors(m);
  XSync(display, False);
}

// Announces a window manager on the root the way one does, with the given work area.
void pretendWindowManager(Display* display, long left, long top, long width, long height) {
  Window root = DefaultRootWindow(display);
  // The root names this window and the window names itself, which is how a client tells a live
  // manager from a leftover root property. It must stay alive while the desktop is queried, so it
  // is not destroyed here.
  Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(display, root, supporting, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
  XChangeProperty(display, check, supporting, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check),
                  1);
  // Xlib takes format 32 property data as an array of long, even where long has 64 bits.
  long area[4] = {left, top, width, height};
  XChangeProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(area), 4);
  XSync(display, False);
}

// The result points into the list, so the caller must keep the list in a variable for as long as
// it uses the pointer.
const MonitorInfo* monitorNamed(const std::vector<MonitorInfo>& list, const std::string& name) {
  for (const MonitorInfo& m : list)
    if (m.deviceName == name) return &m;
  return nullptr;
}

// The fallback text keeps a missing window distinct from a listed one with an empty title.
std::string titleOf(const std::vector<TopWindow>& list, Window w) {
  for (const TopWindow& t : list)
    if (t.id == w) return t.title;
  return "(not listed)";
}

bool listed(const std::vector<TopWindow>& list, Window w) {
  return std::any_of(list.begin(), list.end(), [&](const TopWindow& t) { return t.id == w; });
}

}  // namespace

TEST(X11Monitors, RandrMonitorsWithTheirNamesPrimaryFlagAndWorkArea) {
  XServer server;
  REQUIRE_SERVER(server);
  addMonitor(server.display, "LEFT-1", 0, 0, 512, 768, false);
  addMonitor(server.display, "RIGHT-2", 512, 0, 512, 768, true);
  // A work area left by a manager that is not running any more says nothing.
  long stale[4] = {0, 0, 100, 100};
  // Only the work area is set, with no supporting window. If it were believed, the left monitor's
  // workRight would be 100 instead of 512.
  XChangeProperty(server.display, DefaultRootWindow(server.display), XInternAtom(server.display, "_NET_WORKAREA", False),
                  XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(stale), 4);
  XSync(server.display, False);
  {
    X11Desktop desktop;
    auto list = desktop.monitors();
    const MonitorInfo* left = monitorNamed(list, "LEFT-1");
    const MonitorInfo* right = monitorNamed(list, "RIGHT-2");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(right->left, 512);
    EXPECT_EQ(right->right, 1024);
    EXPECT_EQ(right->bottom, 768);
    EXPECT_EQ(right->flags & 1, 1u);
    EXPECT_EQ(left->flags & 1, 0u);
    EXPECT_EQ(left->workRight, 512);  // no manager: the work area is the monitor
    EXPECT_EQ(left->workBottom, 768);
  }

  // With a manager, each monitor's work area is its part of the desktop's work area (a panel along the top).
  pretendWindowManager(server.display, 0, 30, 1024, 738);
  X11Desktop desktop;
  auto list = desktop.monitors();
  const MonitorInfo* left = monitorNamed(list, "LEFT-1");
  const MonitorInfo* right = monitorNamed(list, "RIGHT-2");
  ASSERT_TRUE(left && right);
  // The area runs from y 30 to 30 + 738 = 768 and across both monitors, so the right one keeps x
  // from 512 and loses only its top 30 rows.
  EXPECT_EQ(left->workTop, 30);
  EXPECT_EQ(left->workLeft, 0);
  EXPECT_EQ(left->workRight, 512);
  EXPECT_EQ(right->workLeft, 512);
  EXPECT_EQ(right->workTop, 30);
  EXPECT_EQ(right->workBottom, 768);
}

// A server that names no monitor primary gets none shown as primary.
TEST(X11Monitors, NoMonitorIsPrimaryUnlessTheServerSaysSo) {
  XServer server;
  REQUIRE_SERVER(server);
  addMonitor(server.display, "LEFT-1", 0, 0, 512, 768, false);
  addMonitor(server.display, "RIGHT-2", 512, 0, 512, 768, false);
  X11Desktop desktop;
  const auto list = desktop.monitors();
  // Without this, an empty list would pass the loop below unchecked.
  ASSERT_TRUE(monitorNamed(list, "LEFT-1") && monitorNamed(list, "RIGHT-2"));
  for (const MonitorInfo& m : list) EXPECT_EQ(m.flags & 1u, 0u) << m.deviceName;
}

TEST(X11Windows, WithoutManagerTheRootsShownChildrenFrontFirstWithDecodedTitles) {
  XServer server;
  REQUIRE_SERVER(server);
  Display* d = server.display;
  Window back = makeWindow(d, 0, 0, 50, 50, "", "Caf\xe9 clip");           // WM_NAME only, Latin-1
  Window front = makeWindow(d, 10, 10, 50, 50, "Clip \xe2\x80\x93 YouTube", "old name");  // UTF-8 wins
  Window hidden = makeWindow(d, 0, 0, 50, 50, "Hidden", "", false, false);
  Window popup = makeWindow(d, 0, 0, 50, 50, "Menu", "", true);
  Window longOne = makeWindow(d, 0, 0, 50, 50, std::string(252, 'a') + "\xc3\xa9\xc3\xa9");  // 256 bytes

  X11Desktop desktop;
  auto list = desktop.topLevelWindows();
  EXPECT_EQ(titleOf(list, back), "Caf\xc3\xa9 clip");
  EXPECT_EQ(titleOf(list, front), "Clip \xe2\x80\x93 YouTube");
  EXPECT_FALSE(listed(list, hidden));
  EXPECT_FALSE(listed(list, popup));
  // Cut to 254 bytes, and not inside a character.
  EXPECT_EQ(titleOf(list, longOne), std::string(252, 'a') + "\xc3\xa9");
  // The window in front comes first.
  auto at = [&](Window w) {
    // An unlisted window gives the list's size, so it would sort behind all the listed ones.
    return std::find_if(list.begin(), list.end(), [&](const TopWindow& t) { return t.id == w; }) - list.begin();
  };
  // New windows are stacked on top, so the last one created comes first.
  EXPECT_LT(at(longOne), at(front));
  EXPECT_LT(at(front), at(back));
  EXPECT_EQ(desktop.desktopWindow(), WindowId(DefaultRootWindow(d)));
}

TEST(X11Windows, WithManagerTheClientsNotTheirFrames) {
  XServer server;
  REQUIRE_SERVER(server);
  if (!server.startWindowManager()) GTEST_SKIP() << server.problem;
  Display* d = server.display;
  Window video = makeWindow(d, 100, 100, 200, 100, "Test Clip - YouTube");
  const Atom wmState = XInternAtom(d, "WM_STATE", False);
  // The manager puts WM_STATE on a client it has taken over; until then the property is missing
  // and its type reads None.
  ASSERT_TRUE(waitFor(d, [&] {
    Atom type = None;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, video, wmState, 0, 2, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return type != None;
  }));
  X11Desktop desktop;
  std::vector<TopWindow> list;
  // The list from the last try is kept, so if the wait runs out the title check below reports the
  // window as not listed.
  waitFor(d, [&] {
    list = desktop.topLevelWindows();
    return listed(list, video);
  });
  EXPECT_EQ(titleOf(list, video), "Test Clip - YouTube");
  for (const TopWindow& t : list) EXPECT_FALSE(t.title.empty()) << "untitled window " << t.id;
}
