/*
 * Opens the program's window on one monitor, draws a box for each monitor in it, and opens it
 * again on the one picked. The monitor list is read once, so the index a click gives still fits
 * that list when the window is reopened. The window has to be open before the first pass, because
 * the boxes are laid out from the screen size that openMainWindow stores in the InputState. That
 * size is the framebuffer's, already divided by the screen scale.
 */
#include "app/display_chooser.h"

#include <cmath>
#include <cstdio>

#include "app/panel_layout.h"
#include "platform/draw.h"
#include "platform/screen.h"

namespace {

constexpr uint32_t kBoxFill = 0xFF1E1E1E, kBoxEdge = 0xFF646464;
constexpr uint32_t kHoverFill = 0xFF3C3C3C, kHoverEdge = 0xFF828282;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int nearestEven(double v) { return int(std::nearbyint(v)); }

std::string rectText(int left, int top, int right, int bottom) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", left, top, right, bottom);
  return text;
}

std::vector<MonitorInfo> listMonitors() {
  std::vector<MonitorInfo> list;
  // Without a desktop the list stays empty and the stand-by monitor below is used, so callers can
  // index entry 0 unchecked.
  if (Desktop* d = screen().desktop) list = d->monitors();
  if (list.empty()) {
    // Nothing to choose from: one plain monitor still lets the program run.
    std::fprintf(stderr, "rotopix: no monitor reported; using a 1024 x 768 window\n");
    MonitorInfo m;
    m.right = m.workRight = 1024;
    m.bottom = m.workBottom = 768;
    // Bit 0 is the one chooserPass tests before it writes "Primary".
    m.flags = 1;
    m.deviceName = "default";
    list.push_back(m);
  }
  return list;
}

// One pass of the chooser; gives the monitor clicked in it, or -1.
int chooserPass(InputState& input, const std::vector<MonitorInfo>& monitors) {
  pollKeys(input);
  while (pollEvent(input)) {
  }
  Image* s = screenImage();
  lockScreen();
  clearScreen();
  const double W = input.screenWidth, H = input.screenHeight;
  const int n = int(monitors.size());
  fillBox(s, W / 2 - 200, H / 4 - 40, W / 2 + 200, H / 4 + 40, kBoxFill);
  drawBox(s, W / 2 - 200, H / 4 - 40, W / 2 + 200, H / 4 + 40, kBoxEdge);
  drawText(s, W / 2 - 100, H / 4, "Choose a Display");
  const MouseState& m = input.mouse;
  int chosen = -1;
  for (int k = 0; k < n && chosen < 0; ++k) {
    // The centres split the width into n + 1 equal gaps: two monitors on a 1920 wide screen sit at
    // 640 and 1280.
    const int cx = nearestEven(W / (n + 1) + k * W / (n + 1)), cy = nearestEven(H / 2);
    fillBox(s, cx - 130, cy - 70, cx + 130, cy + 70, kBoxFill);
    drawBox(s, cx - 130, cy - 70, cx + 130, cy + 70, kBoxEdge);
    if (cx - 130 < m.x && m.x < cx + 130 && cy - 70 < m.y && m.y < cy + 70) {
      fillBox(s, cx - 130, cy - 70, cx + 130, cy + 70, kHoverFill);
      drawBox(s, cx - 130, cy - 70, cx + 130, cy + 70, kHoverEdge);
      if (m.leftReleased) {
        chosen = k;
        // Leaves by break, not return, so that unlockScreen still runs. The box loses its text in
        // this pass, which is the last one.
        break;
      }
    }
    const std::vector<std::string> lines = monitorLines(monitors[k], k);
    for (int row = 0; row < int(lines.size()); ++row) drawText(s, cx - 130, cy - 70 + 10 * row, lines[row]);
    drawText(s, cx, cy, std::to_string(k + 1), kWhite);
    if (monitors[k].flags & 1) drawText(s, cx, cy + 10, "Primary", kWhite);
  }
  unlockScreen();
  return chosen;
}

}  // namespace

std::vector<std::string> monitorLines(const MonitorInfo& monitor, int k) {
  char flags[16];
  std::snprintf(flags, sizeof flags, "%08X", unsigned(monitor.flags));
  return {
      "Monitor: " + std::to_string(k + 1),
      "Device Name: " + monitor.deviceName.substr(0, 32),
      "Resolution : " + std::to_string(monitor.right - monitor.left) + "x" + std::to_string(monitor.bottom - monitor.top),
      "Region     : " + rectText(monitor.left, monitor.top, monitor.right, monitor.bottom),
      "Desktop    : " + rectText(monitor.workLeft, monitor.workTop, monitor.workRight, monitor.workBottom),
      std::string("Flags      : 0x") + flags,
  };
}

bool openMainWindow(InputState& input, const MonitorInfo& monitor) {
  int left = monitor.workLeft, top = monitor.workTop, right = monitor.workRight, bottom = monitor.workBottom;
  if (right <= left || bottom <= top) {
    // A work area with no room (a broken report): the whole monitor instead.
    left = monitor.left;
    top = monitor.top;
    right = monitor.right;
    bottom = monitor.bottom;
  }
  // On a large monitor everything is drawn as on a 1920 x 1080 one and shown enlarged; the
  // program sees the framebuffer's size.
  const int scale = screenScaleFor(right - left, bottom - top);
  const int width = (right - left) / scale, height = (bottom - top) / scale;
  input.screenWidth = width;
  input.screenHeight = height;
  input.screenCentreX = nearestEven(width / 2.0);
  input.screenCentreY = nearestEven(height / 2.0);
  setScreenScale(scale);
  // On failure the input already holds the new size and centre, while its window position and
  // handle are still the old ones.
  if (!setScreenMode(right - left, bottom - top, true, true)) return false;
  setForegroundColour(kWhite);
  setBackgroundColour(0xFF000000);
  setWindowPosition(0, 0);
  giveBackScreenParts();
  fillBox(screenImage(), 0, 0, width, height, kKeyColour);
  // The division by scale can leave up to scale - 1 pixels over, and half of them shift the
  // window. At scale 3 a width of 3842 gives 1280 columns, 2 pixels over and a shift of 1.
  input.windowX = left + ((right - left - width * scale) >> 1);
  input.windowY = top + ((bottom - top - height * scale) >> 1);
  setWindowPosition(input.windowX, input.windowY);
  setBackgroundColour(kKeyColour);
  input.windowHandle = nativeWindowHandle();
  return true;
}

bool chooseDisplay(InputState& input) {
  const std::vector<MonitorInfo> monitors = listMonitors();
  // An index that does not fit the current list falls back to the first monitor.
  if (input.monitorIndex < 0 || input.monitorIndex >= int(monitors.size())) input.monitorIndex = 0;
  if (!openMainWindow(input, monitors[input.monitorIndex])) return false;
  sleepMs(1000);
  for (;;) {
    const int chosen = chooserPass(input, monitors);
    if (chosen >= 0) {
      input.monitorIndex = chosen;
      break;
    }
    sleepOrKey(1);
    // Looked at after the click, so a click in the same pass wins; Enter keeps monitorIndex as it
    // is.
    if (input.lastKey == "\r") break;
  }
  return openMainWindow(input, monitors[input.monitorIndex]);
}
