#pragma once
#include <string>

// Whether the desktop is a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE
// "wayland"): there the window runs through XWayland, and only X11 programs' windows can
// be found and copied.
bool inWaylandSession();
// The one line that says what works in such a session.
std::string waylandSessionNote();
