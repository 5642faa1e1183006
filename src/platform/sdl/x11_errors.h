#pragma once

// Under X11, a protocol error on any of the program's connections (a window that went away
// between a request and its handling, say) is written to stderr and the program goes on.
// Xlib's own handler would end the process, and with it the user's unsaved drawing.
void keepGoingOnX11Errors();
// How many errors the handler has taken since the program started.
int x11ErrorsTaken();
