#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_backend.h"

namespace {

void pushKeyDown(SDL_Keycode sym, SDL_Scancode scancode, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&e);
}

void pushText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
}

void pushButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

std::string order(InputQueue& q) {
  std::string s;
  for (const InputItem& i : q.items()) {
    if (i.isKey) s += i.key == "\r" ? "<enter>" : i.key;
    if (i.event.kind == EventKind::ButtonDown) s += "D";
    if (i.event.kind == EventKind::ButtonUp) s += "U";
  }
  return s;
}

// A typed key's text comes after its key-down, so its repeats are known by the key-down.
// Keys and buttons keep their order; repeats are dropped while a key still waits.
TEST(SdlBackendInput, KeysAndButtonsKeepTheirOrderAndRepeatsDoNotPileUp) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlBackend backend;
  ASSERT_TRUE(backend.ok()) << backend.error();
  pushKeyDown(SDLK_a, SDL_SCANCODE_A, false);
  pushText("a");
  pushButton(SDL_MOUSEBUTTONDOWN, 5, 6);
  pushKeyDown(SDLK_a, SDL_SCANCODE_A, true);
  pushText("a");
  pushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
  pushButton(SDL_MOUSEBUTTONUP, 5, 6);
  pushKeyDown(SDLK_b, SDL_SCANCODE_B, false);
  pushText("b");
  InputQueue& q = backend.pendingInput();
  EXPECT_EQ(order(q), "aDUb");
  for (std::string text; q.takeKey(text);) {
  }
  // With no key waiting, a repeat counts.
  pushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
  EXPECT_EQ(order(backend.pendingInput()), "DU<enter>");
}

}  // namespace
