#pragma once
#include <cstdint>
#include <string>

// Key texts from window messages. Kept apart from the window so the rules sit in one place.

// Key text of a WM_KEYDOWN or WM_SYSKEYDOWN: 255 and the PC set-1 scan code for the keys
// that type no character (arrows, Home, End, Page Up/Down, Insert, Delete, F1 to F12);
// 255 and the code of "=" or "-" for Ctrl with "=" or "-" (on the main keys or the keypad),
// 255 and Tab's code for Shift+Tab, whose WM_CHAR is then no key of its own; empty for every other key, whose text (if any)
// arrives as WM_CHAR.
// With Alt: 254 and the character of the frame and layer keys (Alt+Delete, "[", "]", ",", ".", "t");
// with Ctrl, Delete has a text of its own (255, 0xD3).
std::string keyTextForKeyDown(unsigned virtualKey, bool ctrlHeld = false, bool shiftHeld = false, bool altHeld = false);

// Key text of a WM_CHAR: the character itself for codes 1 to 126 (control codes of
// Ctrl+letter, Enter 13, Escape 27, Backspace 8 included); empty for anything else, so a
// code-page character can never be mistaken for the 255 of an extended key.
std::string keyTextForChar(unsigned code);

// Index into the held-key table for a key message: the set-1 scan code, plus 256 for the
// extended (E0) twin, so releasing one Ctrl does not release the other.
int heldKeySlot(unsigned virtualKey, uint32_t lParam);
constexpr int kHeldKeySlots = 512;
