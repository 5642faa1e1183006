#pragma once
// The skeleton editor on its two panels, with the shipped "edit" widgets, a small skin and a
// skeleton written for the test, and the scripted window for typed answers and held keys.
#include "editor/document_edit.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "skeleton/editor_widgets.h"
#include "skeleton_fixture.h"

class EditorTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::copy(std::filesystem::path(ROTOPIX_SOURCE_DIR) / "gui", "gui",
                          std::filesystem::copy_options::recursive);
    writeSkin("zelvane", {"day", "night"}, {"root", "bone1", "bone2"});
    backend.idlePassLimit = 20;  // a missing answer fails the test instead of hanging it
    attachPlatform(&backend, &desktop);
    initDocument(document);
    newDocument(document, 64, 48);
    view.width = 820, view.height = 480, view.image = createImage(820, 480, 0xFF0A0A0A);
    timeline.width = 820, timeline.height = 320, timeline.image = createImage(820, 320, 0xFF0A0A0A);
    initOverlay(overlay);
    initSkeletonModule(m);
  }
  void TearDown() override {
    releaseSkeletonModule(m);
    destroyDocument(document);
    destroyImage(view.image);
    destroyImage(timeline.image);
    releaseOverlay(overlay);
    detachPlatform();
    ScratchDirTest::TearDown();
  }

  // Writes skeleton "human" (bones from the root, as for makeBones) and sets the editor up.
  void setUp(const std::vector<BoneDef>& bones) {
    std::string text = std::to_string(bones.size()) + "\r\n";
    for (size_t i = 0; i < bones.size(); ++i) {
      const BoneDef& b = bones[i];
      text += std::to_string(std::lround(b.length * 100)) + "," + std::to_string(b.parent) + ",\"bone" +
              std::to_string(i) + "\"," + std::to_string(std::lround(b.angle * 100)) + "," + std::to_string(i) +
              "\r\n" + std::to_string(std::lround(b.offset.x * 100)) + "," +
              std::to_string(std::lround(b.offset.y * 100)) + "\r\n";
    }
    writeFile("human/human.skel", text);
    skeletonSetup(m, document, view, timeline);
  }

  // One pass of the editor; the panels see only what the caller sets up for that pass.
  void pass(const std::string& viewKey = "", const MouseState& viewMouse = {}, const MouseState& timelineMouse = {}) {
    view.lastKey = viewKey;
    view.mouse = viewMouse;
    timeline.lastKey.clear();
    timeline.mouse = timelineMouse;
    skeletonPass(m, input, overlay);
  }
  // A click on an "edit" button: held over it in one pass, released in the next.
  void clickButton(int index) {
    const Button& b = m.edit.buttons.at(index);
    MouseState mouse;
    mouse.x = b.x + 2, mouse.y = b.y + 2;
    mouse.leftHeld = mouse.leftDown = 1;
    pass("", {}, mouse);
    mouse.leftHeld = mouse.leftDown = 0;
    mouse.leftReleased = 1;
    pass("", {}, mouse);
  }
  void setCheckBox(int index, bool on) { m.edit.checkBoxes.at(index).checked = on; }
  MouseState at(int x, int y) {
    MouseState mouse;
    mouse.x = mouse.previousX = x;
    mouse.y = mouse.previousY = y;
    return mouse;
  }

  ScriptedBackend backend;
  FakeDesktop desktop;
  Document document;
  Panel view, timeline;
  OverlayWindow overlay;
  InputState input;
  SkeletonModule m;
};
