/*
 * Judges the session type from the environment at each call; an empty WAYLAND_DISPLAY counts as
 * unset, leaving the decision to an exact match of XDG_SESSION_TYPE.
 */
#include "platform/session.h"

#include <cstdlib>
#include <cstring>

bool inWaylandSession() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return (display && *display) || (type && std::strcmp(type, "wayland") == 0);
}

std::string waylandSessionNote() {
  return "a Wayland session: rotopix runs through XWayland; the clip reference (--video CLIP) works as "
         "anywhere, and of other programs only X11 windows (such as mpv --vo=x11) can be found and traced";
}
