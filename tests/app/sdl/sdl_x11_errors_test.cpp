#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_errors.h"
// Xlib's names (None, KeyPress, ...) come last, after everything that might use them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include "../../overlay/x11/x_server.h"

namespace {

// A request naming a window that does not exist, answered by the server with BadWindow.
void sendToNoWindow(Display* display) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.format = 32;
  XSendEvent(display, Window(0x3fffff01), False, NoEventMask, &event);
  XSync(display, False);
}

// Xlib's own handler would end the process at the first error: the test would not finish.
TEST(SdlX11Errors, AProtocolErrorOnAnyConnectionIsReportedAndTheProgramGoesOn) {
  XServer server;
  ASSERT_TRUE(server.ok()) << server.problem;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  SdlBackend backend;
  ASSERT_TRUE(backend.ok()) << backend.error();
  ASSERT_TRUE(backend.openWindow(64, 48, true, true));
  const int before = x11ErrorsTaken();

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // The window back-end's own connection, through its window.
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  sendToNoWindow(info.info.x11.display);
  // Another connection of the same process (as the desktop's is).
  sendToNoWindow(server.display);

  EXPECT_EQ(x11ErrorsTaken(), before + 2);
  // Still working afterwards.
  Image frame{64, 48, 64 * 4, nullptr};
  std::vector<uint32_t> pixels(64 * 48, 0xFF336699u);
  frame.pixels = pixels.data();
  backend.present(frame, true);
}

}  // namespace
