#include "platform/win32/win32_keys.h"

#include <windows.h>

namespace {

struct VirtualToScan {
  unsigned virtualKey;
  int set1;
};

// Fixed codes rather than the message's scan code: keys injected by other programs
// often carry none, and these keys sit in the same place on every layout.
constexpr VirtualToScan kExtendedKeys[] = {
    {VK_HOME, 0x47}, {VK_UP, 0x48},   {VK_PRIOR, 0x49},  {VK_LEFT, 0x4B},   {VK_RIGHT, 0x4D}, {VK_END, 0x4F},
    {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_F1, 0x3B},    {VK_F2, 0x3C},
    {VK_F3, 0x3D},   {VK_F4, 0x3E},   {VK_F5, 0x3F},     {VK_F6, 0x40},     {VK_F7, 0x41},    {VK_F8, 0x42},
    {VK_F9, 0x43},   {VK_F10, 0x44},  {VK_F11, 0x57},    {VK_F12, 0x58},
};

}  // namespace

std::string keyTextForKeyDown(unsigned virtualKey, bool ctrlHeld, bool shiftHeld, bool altHeld) {
  if (shiftHeld && virtualKey == VK_TAB) return std::string(1, char(0xFF)) + char(0x0F);
  if (ctrlHeld && virtualKey == VK_DELETE) return std::string(1, char(0xFF)) + char(0xD3);
  if (altHeld && !ctrlHeld) {
    // The keys of frames and layers; their characters come as WM_SYSCHAR, which is dropped.
    const struct {
      unsigned virtualKey;
      char text;
    } altKeys[] = {{VK_DELETE, char(0x7F)}, {VK_OEM_4, '['}, {VK_OEM_6, ']'}, {VK_OEM_COMMA, ','},
                   {VK_OEM_PERIOD, '.'},    {'T', 't'}};
    for (const auto& k : altKeys)
      if (k.virtualKey == virtualKey) return std::string(1, char(0xFE)) + k.text;
  }
  if (ctrlHeld && (virtualKey == VK_OEM_PLUS || virtualKey == VK_ADD)) return std::string(1, char(0xFF)) + char(0x0D);
  if (ctrlHeld && (virtualKey == VK_OEM_MINUS || virtualKey == VK_SUBTRACT))
    return std::string(1, char(0xFF)) + char(0x0C);
  for (const VirtualToScan& k : kExtendedKeys)
    if (k.virtualKey == virtualKey) return std::string(1, char(0xFF)) + char(k.set1);
  return {};
}

std::string keyTextForChar(unsigned code) {
  if (code >= 1 && code <= 126) return std::string(1, char(code));
  return {};
}

int heldKeySlot(unsigned virtualKey, uint32_t lParam) {
  int scan = int((lParam >> 16) & 0xFF);
  // Injected keys may come without a scan code: the layout's own mapping fills it in.
  if (scan == 0) scan = int(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC) & 0xFF);
  const bool extended = (lParam >> 24) & 1;
  return scan + (extended ? 256 : 0);
}
