#include <cstdio>

#include "app/rotopix_main.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/x11/x11_desktop.h"

int main(int argc, char** argv) {
  SdlBackend backend;
  X11Desktop desktop;
  if (!backend.ok()) {
    std::fprintf(stderr, "rotopix: cannot start the window system: %s\n", backend.error().c_str());
    return 1;
  }
  attachPlatform(&backend, &desktop);
  int status = runRotopix(argc, argv);
  detachPlatform();
  return status;
}
