// The widget sets delivered in gui/: the widgets the program addresses exist, fit their
// panels, leave room for what others draw there, and do not collide.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_work_dir.h"
#include "platform/draw.h"
#include "ui/gui.h"

namespace {

struct Rect {
  int64_t x1, y1, x2, y2;  // inclusive pixels
  bool intersects(const Rect& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
  bool contains(const Rect& o) const { return x1 <= o.x1 && o.x2 <= x2 && y1 <= o.y1 && o.y2 <= y2; }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
}

// What a widget draws and answers to, named for the failure messages.
struct Piece {
  std::string name;
  Rect rect;
};

Rect face(const Button& b) { return {b.x, b.y, int64_t(b.x) + b.width, int64_t(b.y) + b.height}; }
int64_t textWidth(const std::string& s) { return 8 * int64_t(s.size()); }

// Pieces that take the mouse; no two may overlap.
std::vector<Piece> controls(const Gui& gui) {
  std::vector<Piece> out;
  for (size_t i = 0; i < gui.buttons.size(); ++i)
    out.push_back({"button " + std::to_string(i) + " " + gui.buttons[i].label, face(gui.buttons[i])});
  for (size_t i = 0; i < gui.checkBoxes.size(); ++i) {
    const CheckBox& c = gui.checkBoxes[i];
    Rect r = face(c);
    const int64_t labelTop = std::llround(c.y + c.height / 2.0 - 4);
    r.x2 = std::max(r.x2, r.x2 + 4 + textWidth(c.label) - 1);
    r.y1 = std::min(r.y1, labelTop);
    r.y2 = std::max(r.y2, labelTop + 7);
    out.push_back({"check box " + std::to_string(i) + " " + c.label, r});
  }
  for (size_t i = 0; i < gui.numberInputs.size(); ++i) {
    const NumberInput& n = gui.numberInputs[i];
    Rect r = face(n);
    r.x2 = std::max(r.x2, face(n.plusButton).x2);
    r.y2 = std::max({r.y2, face(n.plusButton).y2, face(n.minusButton).y2});
    out.push_back({"number input " + std::to_string(i), r});
  }
  for (size_t i = 0; i < gui.dropBoxes.size(); ++i)
    out.push_back({"drop box " + std::to_string(i), face(gui.dropBoxes[i])});
  return out;
}

struct ShippedSet {
  const char* name;
  int width, height;         // the panel the set is drawn into
  std::vector<Rect> others;  // drawn into the same panel by its owner
};

class ShippedGui : public GuiWorkDir {
 protected:
  void SetUp() override {
    GuiWorkDir::SetUp();
    std::filesystem::remove_all("gui");
    std::filesystem::copy(std::filesystem::path(ROTOPIX_SOURCE_DIR) / "gui", "gui",
                          std::filesystem::copy_options::recursive);
  }
  void checkLayout(const ShippedSet& set, const Gui& gui) {
    SCOPED_TRACE(set.name);
    // Inside the panel's frame, which is drawn over its outermost pixels.
    const Rect inner{1, 1, set.width - 2, set.height - 2};
    const std::vector<Piece> pieces = controls(gui);
    std::vector<Piece> all = pieces;
    for (size_t i = 0; i < gui.images.size(); ++i) {
      const ImageWidget& w = gui.images[i];
      all.push_back(
          {"image " + std::to_string(i), {w.x, w.y, int64_t(w.x) + w.width - 1, int64_t(w.y) + w.height - 1}});
    }
    for (size_t i = 0; i < gui.stories.size(); ++i) all.push_back({"story " + std::to_string(i), face(gui.stories[i])});

    for (const Piece& p : all) {
      EXPECT_TRUE(inner.contains(p.rect)) << p.name << " " << p.rect;
      for (const Rect& r : set.others) EXPECT_FALSE(p.rect.intersects(r)) << p.name << " covers " << r;
    }
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t j = i + 1; j < pieces.size(); ++j)
        EXPECT_FALSE(pieces[i].rect.intersects(pieces[j].rect)) << pieces[i].name << " and " << pieces[j].name;

    // Labels fit inside their buttons.
    for (const Button& b : gui.buttons) EXPECT_LE(textWidth(b.label), b.width - 4) << b.label;

    // A picture is a plate laid inside one button, showing that button's label; or a rim
    // one pixel around a check box's face; or stands on its own, clear of every control and
    // other picture.
    for (size_t i = 0; i < gui.images.size(); ++i) {
      const ImageWidget& w = gui.images[i];
      const Rect r = all[pieces.size() + i].rect;
      SCOPED_TRACE("image " + std::to_string(i) + " " + w.fileName);
      ASSERT_NE(w.image, nullptr);
      bool keyLeft = false;
      for (int y = 0; y < w.image->height; ++y)
        for (int x = 0; x < w.image->width; ++x) keyLeft |= isKeyColour(getPixel(w.image, x, y));
      EXPECT_FALSE(keyLeft) << "the picture is missing or does not cover its widget";
      EXPECT_LE(textWidth(w.label), w.width);
      const Button* under = nullptr;
      auto plateOf = [&](const Button& b) {
        if (face(b).contains(r) && r.x1 > b.x && r.y1 > b.y) under = &b;
      };
      for (const Button& b : gui.buttons) plateOf(b);
      for (const NumberInput& n : gui.numberInputs) plateOf(n.plusButton), plateOf(n.minusButton);
      if (under) {
        EXPECT_EQ(w.label, under->label);
        continue;
      }
      size_t rimOf = pieces.size();  // the check box's piece, if the picture is its rim
      for (size_t c = 0; c < gui.checkBoxes.size(); ++c) {
        const Rect f = face(gui.checkBoxes[c]);
        if (Rect{f.x1 - 1, f.y1 - 1, f.x2 + 1, f.y2 + 1}.contains(r) && r.contains(f)) rimOf = gui.buttons.size() + c;
      }
      for (size_t p = 0; p < pieces.size(); ++p) {
        EXPECT_TRUE(p == rimOf || !r.intersects(pieces[p].rect)) << "overlaps " << pieces[p].name;
      }
      for (size_t j = 0; j < gui.images.size(); ++j) {
        if (j == i) continue;
        EXPECT_FALSE(r.intersects(all[pieces.size() + j].rect)) << "overlaps image " << j;
      }
    }

    // A story is a plate behind whole controls or stands clear of them; its text stays inside.
    for (size_t i = 0; i < gui.stories.size(); ++i) {
      const Story& s = gui.stories[i];
      const Rect r = face(s);
      SCOPED_TRACE("story " + std::to_string(i));
      for (const Piece& p : pieces) {
        EXPECT_TRUE(!r.intersects(p.rect) || r.contains(p.rect)) << "cuts through " << p.name;
      }
      for (size_t j = i + 1; j < gui.stories.size(); ++j) EXPECT_FALSE(r.intersects(face(gui.stories[j])));
      for (size_t k = 0; k < s.lines.size(); ++k) {
        const int64_t left = std::llround(s.x + s.width / 2.0 - textWidth(s.lines[k]) / 2.0);
        const Rect text{left, s.y + 4 + 20 * int64_t(k), left + textWidth(s.lines[k]) - 1, s.y + 11 + 20 * int64_t(k)};
        EXPECT_TRUE(Rect({r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1}).contains(text)) << s.lines[k];
      }
    }
  }
};

TEST_F(ShippedGui, ToolsSetHasTheCommandButtonsAndTheSteppingBox) {
  Gui gui;
  loadGui(gui, "tools");
  EXPECT_EQ(gui.buttons.size(), 13u);
  EXPECT_GE(gui.checkBoxes.size(), 1u);
  EXPECT_EQ(gui.checkBoxes[0].checked, 0);
  checkLayout({"tools", 200, 360, {}}, gui);
  releaseGui(gui);
}

TEST_F(ShippedGui, ColourSetLeavesTheSwatchesFree) {
  Gui gui;
  loadGui(gui, "color");
  EXPECT_GE(gui.images.size(), 1u);
  // The channel values at x 150, y 0..38 are written over the widgets, so a light picture
  // may lie behind them; the swatches are filled over them and must stay clear.
  checkLayout({"color", 200, 300, {{0, 150, 150, 250}}}, gui);
  releaseGui(gui);
}

TEST_F(ShippedGui, EditSetHasEveryWidgetTheSkeletonEditorUsesBelowItsFrameStrip) {
  Gui gui;
  loadGui(gui, "edit");
  EXPECT_EQ(gui.checkBoxes.size(), 11u);
  EXPECT_EQ(gui.numberInputs.size(), 2u);
  EXPECT_EQ(gui.dropBoxes.size(), 1u);
  EXPECT_EQ(gui.buttons.size(), 21u);
  // The frame strip: cells 20 wide in rows 10 to 30, drawn while they end before x 640.
  checkLayout({"edit", 820, 320, {{0, 10, 640, 30}}}, gui);
  releaseGui(gui);
}

}  // namespace
