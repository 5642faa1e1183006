#include <cstdio>

#include "app/rotopix_main.h"
#include "cli/cli_main.h"
#include "platform/screen.h"
#ifdef _WIN32
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_desktop.h"
using PlatformBackend = Win32Backend;
using PlatformDesktop = Win32Desktop;
#else
#include "platform/sdl/sdl_backend.h"
#include "platform/x11/x11_desktop.h"
using PlatformBackend = SdlBackend;
using PlatformDesktop = X11Desktop;
#endif

#if defined(__SANITIZE_ADDRESS__)
// The leak check of sanitizer builds: D-Bus, which SDL opens for input methods, keeps
// buffers it never frees to the end of the process. Only leaks inside it are let pass.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

int main(int argc, char** argv) {
  // export, import, --help and --version need no display: decided before the window system starts.
  if (isCommandLineRun(argc, argv)) return runCommandLine(argc, argv);
  PlatformBackend backend;
  PlatformDesktop desktop;
  if (!backend.ok()) {
    std::fprintf(stderr, "rotopix: cannot start the window system: %s\n", backend.error().c_str());
    return 1;
  }
  attachPlatform(&backend, &desktop);
  int status = runRotopix(argc, argv);
  detachPlatform();
  return status;
}
