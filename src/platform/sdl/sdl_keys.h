#pragma once
#include <SDL2/SDL.h>
#include <string>
#include <vector>

// Key text of a key press whose text does not come as typed text: Enter 13, Escape 27,
// Backspace 8, Tab 9 (Shift+Tab 255 and Tab's set-1 code), Ctrl with a letter its control code, extended keys 255 and their
// PC set-1 scan code, Ctrl with "=", "+" or "-" 255 and the code of "=" or "-" (the
// character such a press types as well is then not a key of its own). Empty for keys whose character arrives as typed text, and for
// keys that have no text at all (Shift, Ctrl alone ...).
std::string keyTextForKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t modifiers);

// Key texts of typed text (UTF-8): one per printable ASCII character; other characters
// have no key text of ours and are dropped.
std::vector<std::string> keyTextsForTypedText(const char* utf8);

// The SDL scan codes of PC set-1 scan code `set1` (two for keys that exist twice, such
// as Ctrl); empty when the code is not known.
std::vector<SDL_Scancode> sdlScancodesForSet1(int set1);
