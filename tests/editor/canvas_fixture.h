#pragma once
// A small document on a canvas panel, driven through the real editCanvas with scripted
// mouse events, one call per pass as the main loop makes it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/canvas.h"
#include "editor/document_edit.h"
#include "platform/draw.h"
#include "platform/input_state.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "ui/panel.h"

using PixelSet = std::set<std::pair<int, int>>;

// Pixels where two same-sized images differ.
inline PixelSet differences(const Image* a, const Image* b) {
  PixelSet out;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x)
      if (getPixel(a, x, y) != getPixel(b, x, y)) out.insert({x, y});
  return out;
}
// Pixels of an image that are not `background`.
inline PixelSet pixelsNot(const Image* image, uint32_t background) {
  PixelSet out;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if (getPixel(image, x, y) != background) out.insert({x, y});
  return out;
}
inline PixelSet rectangle(int x1, int y1, int x2, int y2) {
  PixelSet out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  return out;
}
// What a primitive draws on a blank w x h image, as a set of pixels.
template <typename Draw>
PixelSet drawnOn(int w, int h, Draw draw) {
  Image* image = createImage(w, h, kBlankPixel);
  draw(image);
  PixelSet out = pixelsNot(image, kBlankPixel);
  destroyImage(image);
  return out;
}

class CanvasTest : public ::testing::Test {
 protected:
  // Panel twice the document: at zoom 1 panel x = document x + 34, panel y = document y + 25.
  static constexpr int kDocWidth = 64, kDocHeight = 48;
  static constexpr int kPanelX = 200, kPanelY = 100;

  ScriptedBackend backend;
  FakeDesktop desktop;
  InputState input;
  OverlayWindow overlay;
  Document doc;
  Panel panel;

  void SetUp() override {
    // Snapshots go to temp/ under the working directory; each test gets its own.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    oldDir_ = std::filesystem::current_path();
    workDir_ = oldDir_ / "canvas_work" / name;
    std::filesystem::remove_all(workDir_);
    std::filesystem::create_directories(workDir_);
    std::filesystem::current_path(workDir_);

    attachPlatform(&backend, &desktop);
    ASSERT_TRUE(setScreenMode(320, 240, false, false));
    initInputState(input);
    initDocument(doc);
    resetCanvas(kDocWidth, kDocHeight, 2 * kDocWidth, 2 * kDocHeight);
  }

  void TearDown() override {
    destroyDocument(doc);
    destroyImage(panel.image);
    destroyImage(overlay.displayImage);
    detachPlatform();
    std::filesystem::current_path(oldDir_);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
  }

  // A fresh document of w x h on a pw x ph panel, zoom 1, reference opaque dark grey.
  void resetCanvas(int w, int h, int pw, int ph) {
    newDocument(doc, w, h);
    doc.primaryColor = 0xFF000000;
    doc.secondaryColor = kBlankPixel;
    destroyImage(panel.image);
    panel = Panel{};
    panel.x = kPanelX;
    panel.y = kPanelY;
    panel.width = pw;
    panel.height = ph;
    panel.image = createImage(pw, ph);
    panel.mouseInside = 1;
    panel.front = 1;
    panel.state = 0;
    doc.canvasPanel = &panel;
    destroyImage(overlay.displayImage);
    overlay.displayImage = createImage(2 * w, 2 * h, kReference);
  }

  // One main-loop pass as far as the canvas sees it.
  void pass(std::vector<Event> events = {}, const std::string& key = "", std::set<int> held = {}) {
    ScriptedPass& p = backend.addPass();
    p.events = std::move(events);
    p.held = std::move(held);
    sleepMs(1);
    pollKeys(input);
    panel.lastKey = key;
    editCanvas(doc, input, overlay, CanvasMouse::Live);
  }

  // Window position of a panel point, and of a document pixel at the current zoom and pan.
  static Event moveToPanel(int px, int py) { return {EventKind::MouseMove, kPanelX + px, kPanelY + py}; }
  Event at(int x, int y) const {
    const double zoom = doc.zoom;
    const double px = (x + 1.6 - doc.width / 2.0 + doc.panX) * zoom + panel.width / 2.0;
    const double py = (y + 1.0 - doc.height / 2.0 + doc.panY) * zoom + panel.height / 2.0;
    return moveToPanel(int(std::lround(px)), int(std::lround(py)));
  }
  static Event press(int button = 1) { return {EventKind::ButtonDown, button}; }
  static Event release(int button = 1) { return {EventKind::ButtonUp, button}; }

  void click(int x, int y) {
    pass({at(x, y), press()});
    pass({release()});
  }
  // Press at a, drag to b in the next pass, release in the one after.
  void drag(std::pair<int, int> a, std::pair<int, int> b, std::set<int> heldAtRelease = {}) {
    pass({at(a.first, a.second), press()});
    pass({at(b.first, b.second)});
    pass({release()}, "", std::move(heldAtRelease));
  }
  void selectRectangle(int x1, int y1, int x2, int y2) {
    doc.tool = Select;
    doc.selectMode = SelectRectangle;
    drag({x1, y1}, {x2, y2});
  }

  Image* cell(int frame = -1, int layer = -1) {
    return doc.cells[frame < 0 ? doc.currentFrame : frame][layer < 0 ? doc.currentLayer : layer];
  }
  uint32_t cellAt(int x, int y) { return getPixel(cell(), x, y); }

  // What a primitive draws on a blank document-sized image.
  template <typename Draw>
  PixelSet drawn(Draw draw) const {
    return drawnOn(doc.width, doc.height, draw);
  }

  static constexpr uint32_t kReference = 0xFF202020;

 private:
  std::filesystem::path oldDir_, workDir_;
};
