/*
 * Translates SDL keyboard input into short key texts, and PC set-1 codes back into SDL scan codes.
 * Key texts arise in two ways: from the key press itself for commands and special keys, and from
 * typed text for plain characters, so an empty result from the first leaves the character to the
 * second. The functions work from their arguments and two constant tables alone; they keep no
 * state and need no order of calls.
 */
#include "platform/sdl/sdl_keys.h"

namespace {

// A set-1 code may stand in several rows of kScanTable, while kExtendedKeys has one row per SDL
// key, so its first match is the only one.
struct ScanPair {
  int set1;
  SDL_Scancode sdl;
};

// Physical keys by their PC set-1 code (US positions; the layout does not matter here).
constexpr ScanPair kScanTable[] = {
    {1, SDL_SCANCODE_ESCAPE},
    {2, SDL_SCANCODE_1}, {3, SDL_SCANCODE_2}, {4, SDL_SCANCODE_3}, {5, SDL_SCANCODE_4},
    {6, SDL_SCANCODE_5}, {7, SDL_SCANCODE_6}, {8, SDL_SCANCODE_7}, {9, SDL_SCANCODE_8},
    {10, SDL_SCANCODE_9}, {11, SDL_SCANCODE_0}, {12, SDL_SCANCODE_MINUS}, {13, SDL_SCANCODE_EQUALS},
    {14, SDL_SCANCODE_BACKSPACE}, {15, SDL_SCANCODE_TAB},
    {16, SDL_SCANCODE_Q}, {17, SDL_SCANCODE_W}, {18, SDL_SCANCODE_E}, {19, SDL_SCANCODE_R},
    {20, SDL_SCANCODE_T}, {21, SDL_SCANCODE_Y}, {22, SDL_SCANCODE_U}, {23, SDL_SCANCODE_I},
    {24, SDL_SCANCODE_O}, {25, SDL_SCANCODE_P}, {26, SDL_SCANCODE_LEFTBRACKET}, {27, SDL_SCANCODE_RIGHTBRACKET},
    {28, SDL_SCANCODE_RETURN}, {28, SDL_SCANCODE_KP_ENTER},
    {29, SDL_SCANCODE_LCTRL}, {29, SDL_SCANCODE_RCTRL},
    {30, SDL_SCANCODE_A}, {31, SDL_SCANCODE_S}, {32, SDL_SCANCODE_D}, {33, SDL_SCANCODE_F},
    {34, SDL_SCANCODE_G}, {35, SDL_SCANCODE_H}, {36, SDL_SCANCODE_J}, {37, SDL_SCANCODE_K},
    {38, SDL_SCANCODE_L}, {39, SDL_SCANCODE_SEMICOLON}, {40, SDL_SCANCODE_APOSTROPHE}, {41, SDL_SCANCODE_GRAVE},
    {42, SDL_SCANCODE_LSHIFT}, {43, SDL_SCANCODE_BACKSLASH},
    {44, SDL_SCANCODE_Z}, {45, SDL_SCANCODE_X}, {46, SDL_SCANCODE_C}, {47, SDL_SCANCODE_V},
    {48, SDL_SCANCODE_B}, {49, SDL_SCANCODE_N}, {50, SDL_SCANCODE_M}, {51, SDL_SCANCODE_COMMA},
    {52, SDL_SCANCODE_PERIOD}, {53, SDL_SCANCODE_SLASH}, {54, SDL_SCANCODE_RSHIFT},
    {55, SDL_SCANCODE_KP_MULTIPLY}, {56, SDL_SCANCODE_LALT}, {56, SDL_SCANCODE_RALT},
    {57, SDL_SCANCODE_SPACE}, {58, SDL_SCANCODE_CAPSLOCK},
    {59, SDL_SCANCODE_F1}, {60, SDL_SCANCODE_F2}, {61, SDL_SCANCODE_F3}, {62, SDL_SCANCODE_F4},
    {63, SDL_SCANCODE_F5}, {64, SDL_SCANCODE_F6}, {65, SDL_SCANCODE_F7}, {66, SDL_SCANCODE_F8},
    {67, SDL_SCANCODE_F9}, {68, SDL_SCANCODE_F10}, {87, SDL_SCANCODE_F11}, {88, SDL_SCANCODE_F12},
    // The extended keys share their codes with the keypad keys in the same place.
    {71, SDL_SCANCODE_HOME}, {72, SDL_SCANCODE_UP}, {73, SDL_SCANCODE_PAGEUP},
    {75, SDL_SCANCODE_LEFT}, {77, SDL_SCANCODE_RIGHT}, {79, SDL_SCANCODE_END},
    {80, SDL_SCANCODE_DOWN}, {81, SDL_SCANCODE_PAGEDOWN}, {82, SDL_SCANCODE_INSERT}, {83, SDL_SCANCODE_DELETE},
};

// Keys whose key text is 255 and the set-1 code.
constexpr ScanPair kExtendedKeys[] = {
    {0x47, SDL_SCANCODE_HOME}, {0x48, SDL_SCANCODE_UP}, {0x49, SDL_SCANCODE_PAGEUP},
    {0x4B, SDL_SCANCODE_LEFT}, {0x4D, SDL_SCANCODE_RIGHT}, {0x4F, SDL_SCANCODE_END},
    {0x50, SDL_SCANCODE_DOWN}, {0x51, SDL_SCANCODE_PAGEDOWN}, {0x52, SDL_SCANCODE_INSERT},
    {0x53, SDL_SCANCODE_DELETE},
    {0x3B, SDL_SCANCODE_F1}, {0x3C, SDL_SCANCODE_F2}, {0x3D, SDL_SCANCODE_F3}, {0x3E, SDL_SCANCODE_F4},
    {0x3F, SDL_SCANCODE_F5}, {0x40, SDL_SCANCODE_F6}, {0x41, SDL_SCANCODE_F7}, {0x42, SDL_SCANCODE_F8},
    {0x43, SDL_SCANCODE_F9}, {0x44, SDL_SCANCODE_F10}, {0x57, SDL_SCANCODE_F11}, {0x58, SDL_SCANCODE_F12},
};

std::string oneChar(int code) { return std::string(1, static_cast<char>(code)); }

}  // namespace

// The tests run from special to general and the first match wins. Enter, Escape and Backspace
// ignore modifiers, so Ctrl+Enter is still 13.
std::string keyTextForKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t modifiers) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return oneChar(13);
    case SDLK_ESCAPE: return oneChar(27);
    case SDLK_BACKSPACE: return oneChar(8);
    case SDLK_TAB: return (modifiers & KMOD_SHIFT) ? std::string(1, char(0xFF)) + char(0x0F) : oneChar(9);
    default: break;
  }
  // Ctrl+Alt together counts as Ctrl, not as Alt.
  const bool alt = (modifiers & KMOD_ALT) && !(modifiers & KMOD_CTRL);
  // Both Delete combinations must come before the table search, which would find Delete whatever
  // the modifiers and return 255, 0x53.
  if (scancode == SDL_SCANCODE_DELETE && (modifiers & KMOD_CTRL)) return std::string(1, char(0xFF)) + char(0xD3);
  if (scancode == SDL_SCANCODE_DELETE && alt) return std::string(1, char(0xFE)) + char(0x7F);
  // Modifiers play no part here: Shift+F1 gives the same 255, 0x3B as F1.
  for (const ScanPair& k : kExtendedKeys)
    if (k.sdl == scancode) return std::string(1, char(0xFF)) + static_cast<char>(k.set1);
  // For these keys SDL's key code is the ASCII character, so it fits the second byte: Alt+T gives
  // 0xFE, 0x74.
  if (alt && (sym == SDLK_LEFTBRACKET || sym == SDLK_RIGHTBRACKET || sym == SDLK_COMMA || sym == SDLK_PERIOD ||
              sym == SDLK_t))
    return std::string(1, char(0xFE)) + static_cast<char>(sym);

  if (modifiers & KMOD_CTRL) {
    if (sym == SDLK_EQUALS || sym == SDLK_PLUS || sym == SDLK_KP_PLUS) return std::string(1, char(0xFF)) + char(0x0D);
    if (sym == SDLK_MINUS || sym == SDLK_KP_MINUS) return std::string(1, char(0xFF)) + char(0x0C);
    // Keeping the low five bits maps a to z onto 1 to 26: Ctrl+C is 0x63 & 0x1f = 3. Ctrl+H thus
    // equals Backspace (8), and Ctrl+M equals Enter (13).
    if (sym >= SDLK_a && sym <= SDLK_z) return oneChar(sym & 0x1f);
    // A layout without Latin letters: the physical key still names the command.
    if (sym >= 0x80 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
      return oneChar(scancode - SDL_SCANCODE_A + 1);
  }
  return {};
}

std::vector<std::string> keyTextsForTypedText(const char* utf8) {
  std::vector<std::string> texts;
  if (!utf8) return texts;
  // Going byte by byte is enough, since UTF-8 uses no byte below 0x80 inside a longer character:
  // "aé" (61 C3 A9) gives just "a".
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
    if (*p >= 32 && *p < 127) texts.push_back(oneChar(*p));
    // Bytes of characters beyond ASCII (0x80 and above) are skipped.
  }
  return texts;
}

std::vector<SDL_Scancode> sdlScancodesForSet1(int set1) {
  std::vector<SDL_Scancode> codes;
  // The search runs through the whole table because codes repeat: 28 gives both Return and keypad
  // Enter.
  for (const ScanPair& k : kScanTable)
    if (k.set1 == set1) codes.push_back(k.sdl);
  return codes;
}
