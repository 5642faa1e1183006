/*
 * Lists the monitors by having EnumDisplayMonitors call addMonitor for each one, with the address
 * of the result vector passed through as the LPARAM.
 */
#include <windows.h>

#include <cstring>

#include "platform/win32/win32_desktop.h"

namespace {

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFOEXA info{};
  info.cbSize = sizeof info;  // 72: the size says which record to fill
  if (GetMonitorInfoA(monitor, &info)) {
    MonitorInfo m;
    m.left = info.rcMonitor.left;
    m.top = info.rcMonitor.top;
    m.right = info.rcMonitor.right;
    m.bottom = info.rcMonitor.bottom;
    m.workLeft = info.rcWork.left;
    m.workTop = info.rcWork.top;
    m.workRight = info.rcWork.right;
    m.workBottom = info.rcWork.bottom;
    m.flags = info.dwFlags;
    m.deviceName.assign(info.szDevice, strnlen(info.szDevice, sizeof info.szDevice));
    reinterpret_cast<std::vector<MonitorInfo>*>(list)->push_back(m);
  }
  // TRUE keeps the enumeration going, so a monitor whose details cannot be read is left out
  // without losing those after it.
  return TRUE;
}

}  // namespace

std::vector<MonitorInfo> Win32Desktop::monitors() {
  std::vector<MonitorInfo> list;
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&list));
  return list;
}
