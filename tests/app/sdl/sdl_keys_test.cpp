/*
 * Checks, with plain values and no window, how SDL keyboard input becomes the program's key texts,
 * and how its key numbers become SDL scancodes. A key press can reach the program by two paths,
 * key-down and typed text. The key-down path gives an empty text for a plain character, which the
 * typed-text path then supplies, so one press does not count twice. Held keys go the other way,
 * from a set 1 number to the SDL keys to look up.
 */
#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace {

// The 0xFF lead byte keeps an extended key apart from a typed letter: ext('S') is the two bytes FF
// 53, not "S".
std::string ext(char scan) { return std::string(1, char(0xFF)) + scan; }

TEST(KeyTextForKeyDown, ControlCodesAndExtendedKeys) {
  struct Case {
    // Both are given because either can decide: with Ctrl, sym z on the Y key gives 0x1a, while
    // sym 0x044B is no Latin letter, so the S key gives 0x13.
    SDL_Keycode sym;
    SDL_Scancode scan;
    uint16_t mod;
    std::string text;
  } cases[] = {
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, "\r"},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, "\r"},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, "\x1b"},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, "\b"},
      {SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL, "\x13"},
      {SDLK_o, SDL_SCANCODE_O, KMOD_RCTRL, "\x0f"},
      {SDLK_z, SDL_SCANCODE_Y, KMOD_LCTRL, "\x1a"},  // a German layout: the letter typed counts
      {0x044B, SDL_SCANCODE_S, KMOD_LCTRL, "\x13"},  // a Cyrillic layout: the key's place counts
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, ext('S')},
      {SDLK_UP, SDL_SCANCODE_UP, 0, ext('H')},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, ext('P')},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, ext('K')},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, ext('M')},
      {SDLK_HOME, SDL_SCANCODE_HOME, 0, ext('G')},
      {SDLK_END, SDL_SCANCODE_END, 0, ext('O')},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, ext('I')},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, ext('Q')},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, ext('R')},
      {SDLK_TAB, SDL_SCANCODE_TAB, 0, "\t"},
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, ext(0x0F)},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL, ext(0x0D)},
      {SDLK_PLUS, SDL_SCANCODE_EQUALS, KMOD_RCTRL, ext(0x0D)},  // a layout with "+" on that key
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_LCTRL, ext(0x0C)},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL, ext(0x0C)},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0, ""},  // "=" alone comes as typed text
      {SDLK_a, SDL_SCANCODE_A, 0, ""},  // its character comes as typed text
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, ""},
      // The keys of frames and layers with Alt, and Delete with Ctrl or Alt.
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LALT, "\xfe["},
      {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_RALT, "\xfe]"},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LALT, "\xfe,"},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_LALT, "\xfe."},
      {SDLK_t, SDL_SCANCODE_T, KMOD_LALT, "\xfet"},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_LALT, "\xfe\x7f"},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_LCTRL, ext(char(0xD3))},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, ""},  // other Alt keys are left to the window manager
  };
  // The scancode name alone does not identify a row: Delete has three, told apart by the texts in
  // the failure.
  for (const Case& c : cases)
    EXPECT_EQ(keyTextForKeyDown(c.sym, c.scan, c.mod), c.text) << SDL_GetScancodeName(c.scan);
}

TEST(KeyTextsForTypedText, PrintableAsciiOnlyOneTextPerCharacter) {
  EXPECT_EQ(keyTextsForTypedText("y"), (std::vector<std::string>{"y"}));
  EXPECT_EQ(keyTextsForTypedText(",."), (std::vector<std::string>{",", "."}));
  // Two UTF-8 bytes, both above 0x7F: neither may come through as a key of its own.
  EXPECT_TRUE(keyTextsForTypedText("\xC3\xA9").empty());  // é
  EXPECT_TRUE(keyTextsForTypedText(nullptr).empty());
}

// The answer is a list because one number can stand for two keys, as 29 does for both Ctrl keys.
TEST(SdlScancodesForSet1, HeldKeysTheProgramAsksAbout) {
  using V = std::vector<SDL_Scancode>;
  EXPECT_EQ(sdlScancodesForSet1(1), V{SDL_SCANCODE_ESCAPE});
  EXPECT_EQ(sdlScancodesForSet1(2), V{SDL_SCANCODE_1});
  EXPECT_EQ(sdlScancodesForSet1(4), V{SDL_SCANCODE_3});
  EXPECT_EQ(sdlScancodesForSet1(20), V{SDL_SCANCODE_T});
  EXPECT_EQ(sdlScancodesForSet1(23), V{SDL_SCANCODE_I});
  EXPECT_EQ(sdlScancodesForSet1(29), (V{SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}));
  const SDL_Scancode fToL[] = {SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H,
                               SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sdlScancodesForSet1(33 + i), V{fToL[i]}) << 33 + i;
  // The arrows' numbers are the second bytes of their key texts above: 72 is 'H'.
  EXPECT_EQ(sdlScancodesForSet1(72), V{SDL_SCANCODE_UP});
  EXPECT_EQ(sdlScancodesForSet1(75), V{SDL_SCANCODE_LEFT});
  EXPECT_EQ(sdlScancodesForSet1(77), V{SDL_SCANCODE_RIGHT});
  EXPECT_EQ(sdlScancodesForSet1(80), V{SDL_SCANCODE_DOWN});
  EXPECT_TRUE(sdlScancodesForSet1(200).empty());
}

}  // namespace
