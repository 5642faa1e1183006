/*
 * Ties the capture objects to the life of the desktop object: State starts empty and is released
 * on destruction.
 */
#include "platform/win32/win32_desktop.h"

#include "platform/win32/win32_desktop_state.h"

Win32Desktop::Win32Desktop() : state_(std::make_unique<State>()) {}

Win32Desktop::~Win32Desktop() { releaseCaptureObjects(*state_); }

WindowId Win32Desktop::desktopWindow() { return WindowId(reinterpret_cast<uintptr_t>(GetDesktopWindow())); }

std::string Win32Desktop::captureMethod() { return "GDI BitBlt (SRCCOPY | CAPTUREBLT)"; }
