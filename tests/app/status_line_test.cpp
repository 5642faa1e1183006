/*
 * Checks the wording of the status strips: the whole canvas line, then the zoom number and the two
 * skeleton lines. A canvas case sets up a small document and compares the line made from it and a
 * CanvasStatus, which carries what is not taken from the document, such as the project name, the
 * playing rate or a notice. Small helpers build that status, so a case spells out only what
 * differs from a plain named project.
 */
#include <gtest/gtest.h>

#include "../common/case_name.h"

#include "app/status_line.h"
#include "editor/document_edit.h"

namespace {

struct StatusCase {
  const char* what;
  Tool tool;
  int selectMode;
  float zoom;
  CanvasStatus status;
  std::string expected;
};

class CanvasStatusText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CanvasStatusText, TellsWhereTheArtistIsAndWhatTheNextStrokeDoes) {
  const StatusCase& c = GetParam();
  Document d;
  initDocument(d);
  newDocument(d, 8, 8);
  // Seven inserts make 8 frames and the appended layer makes 2, so the zero-based indices 2 and 0
  // below read as "frame 3/8" and "layer 1/2".
  for (int i = 0; i < 7; ++i) insertFrameAfter(d);
  appendLayer(d);
  d.currentFrame = 2;
  d.currentLayer = 0;
  d.tool = c.tool;
  d.selectMode = c.selectMode;
  d.zoom = c.zoom;
  d.drawingAlpha = 255;
  d.primaryColor = 0xFF000000;
  EXPECT_EQ(canvasStatusText(d, c.status), c.expected) << c.what;
  // An empty pixel picked as the drawing colour draws nothing visible: the strip says so.
  d.primaryColor = kBlankPixel;
  // A notice replaces the whole line, so no colour warning may follow it.
  if (c.status.notice.empty()) {
    EXPECT_EQ(canvasStatusText(d, c.status), c.expected + "  drawing colour transparent");
  }
  destroyDocument(d);
}

CanvasStatus named(const std::string& name, bool unsaved = false) {
  CanvasStatus s;
  s.projectName = name;
  s.unsaved = unsaved;
  return s;
}
// Takes the status by value and returns the changed copy, so it can wrap named() inside the table.
CanvasStatus with(CanvasStatus s, auto change) {
  change(s);
  return s;
}

// Parts are two spaces apart in a fixed order. While playing, the rate takes the tool's place, and
// a reference goes between frame and layer.
INSTANTIATE_TEST_SUITE_P(
    States, CanvasStatusText,
    ::testing::Values(
        StatusCase{"saved", Pencil, 0, 2.0f, named("walk"), "walk  frame 3/8  layer 1/2  pencil 1  zoom 2  opacity 255"},
        StatusCase{"unsaved, fractional zoom", Fill, 0, 1.2f, named("walk", true),
                   "walk*  frame 3/8  layer 1/2  fill  zoom 1.2  opacity 255"},
        StatusCase{"no name yet", Brush, 0, 1.0f, named(""), "untitled  frame 3/8  layer 1/2  brush 11  zoom 1  opacity 255"},
        StatusCase{"select shows its mode", Select, SelectRegion, 0.4f, named("walk"),
                   "walk  frame 3/8  layer 1/2  select region  zoom 0.4  opacity 255"},
        StatusCase{"empty selection", Pencil, 0, 1.0f, with(named("walk"), [](CanvasStatus& s) { s.selectionEmpty = true; }),
                   "walk  frame 3/8  layer 1/2  pencil 1  zoom 1  opacity 255  nothing selected: Ctrl+D"},
        StatusCase{"playing shows the rate", Pencil, 0, 1.0f,
                   with(named("walk"), [](CanvasStatus& s) { s.playingRate = 12; }),
                   "walk  frame 3/8  layer 1/2  playing 12 fps  zoom 1  opacity 255"},
        StatusCase{"tinted onion", Eraser, 0, 1.0f, with(named("walk"), [](CanvasStatus& s) { s.onionTinted = true; }),
                   "walk  frame 3/8  layer 1/2  eraser 11  zoom 1  opacity 255  onion tinted"},
        StatusCase{"the reference beside the frame", Pencil, 0, 1.0f,
                   with(named("walk"), [](CanvasStatus& s) { s.reference = "clip frame 126  5.040 s"; }),
                   "walk  frame 3/8  clip frame 126  5.040 s  layer 1/2  pencil 1  zoom 1  opacity 255"},
        StatusCase{"onion switched on", Pencil, 0, 1.0f,
                   with(named("walk"), [](CanvasStatus& s) { s.onionRange = 2, s.onionTinted = true; }),
                   "walk  frame 3/8  layer 1/2  pencil 1  zoom 1  opacity 255  onion 2 tinted"},
        StatusCase{"a notice stands alone", Pencil, 0, 1.0f,
                   with(named("walk", true), [](CanvasStatus& s) { s.notice = "saved saves/walk.rsc"; }),
                   "saved saves/walk.rsc"}),
    NamedByWhat());

TEST(StatusLineText, ZoomAndSkeletonStrips) {
  EXPECT_EQ(zoomText(0.2f), "0.2");
  // The result is the float just above 0.4f, so the text has to be rounded to read "0.4".
  EXPECT_EQ(zoomText(float(double(0.6f) - 0.2)), "0.4");  // single-precision steps read as the key steps
  EXPECT_EQ(zoomText(12.5f), "12.5");
  EXPECT_EQ(zoomText(std::numeric_limits<float>::quiet_NaN()), "?");
  // Frames go in from zero and are shown from one, 0 as 1/40 and 39 as 40/40; the bone index is
  // shown unchanged.
  EXPECT_EQ(skeletonViewStatus(2, "arm", 0, 40), "bone 2 arm  frame 1/40");
  EXPECT_EQ(skeletonTimelineStatus(39, 40, true, 3), "frame 40/40  playing, delay 3");
}

}  // namespace
