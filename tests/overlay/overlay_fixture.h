#pragma once
#include <gtest/gtest.h>

#include "overlay/overlay_window.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/screen.h"

// A window of the given size whose pixel (x, y) is 0xFF000000 | (y << 12) | x, so a copy
// shows where it was taken from.
inline Image* coordinatePicture(int width, int height) {
  Image* image = createImage(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image->row(y)[x] = 0xFF000000u | uint32_t(y << 12) | uint32_t(x);
  return image;
}

inline uint32_t coordinateAt(int x, int y) { return 0xFF000000u | uint32_t(y << 12) | uint32_t(x); }

inline Event mouseMove(int x, int y) { return {EventKind::MouseMove, x, y, 0, 0}; }
inline Event leftDown() { return {EventKind::ButtonDown, 1, 0, 0, 0}; }
inline Event leftUp() { return {EventKind::ButtonUp, 1, 0, 0, 0}; }

// The scripted window and fake desktop attached as the program's platform.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attachPlatform(&backend, &desktop);
    ASSERT_TRUE(setScreenMode(640, 480, true, true));
    initInputState(input);
    input.screenWidth = 640;
    input.screenHeight = 480;
    input.screenCentreX = 320;
    input.screenCentreY = 240;
    initOverlay(overlay);
  }
  void TearDown() override {
    releaseOverlay(overlay);
    detachPlatform();
  }

  // One scripted pass carrying these events.
  void pass(std::vector<Event> events, std::set<int> held = {}) {
    ScriptedPass& p = backend.addPass();
    p.events = std::move(events);
    p.held = std::move(held);
  }
  void enter() { backend.addKeys({"\r"}); }

  ScriptedBackend backend;
  FakeDesktop desktop;
  InputState input;
  OverlayWindow overlay;
};
