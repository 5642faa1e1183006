// Every tool of the table through editCanvas: what a press, a drag and a release put into
// the cell, and whether the release records a snapshot.
#include "canvas_fixture.h"

#include <map>

#include "editor/tool_table.h"

namespace {

struct Expected {
  bool pressChanges, dragChanges, releaseChanges, records;
};

// Written from what each tool is for, not from its row: a row that loses a trait fails here.
const std::map<int32_t, Expected> kExpected = {
    {Pencil, {true, true, false, true}},   {Brush, {true, true, false, true}},
    {Eraser, {true, true, false, true}},   {Fill, {true, true, false, true}},
    {Recolor, {true, true, false, true}},  {Picker, {false, false, false, false}},
    {Line, {false, false, true, true}},    {Circle, {false, false, true, true}},
    {Ellipse, {false, false, true, true}}, {Select, {false, false, false, false}},
    // The press lifts the selected pixels (the whole cell) out; the release puts them down.
    {Move, {true, false, true, true}},
};

TEST_F(CanvasTest, EveryToolCommitsAtItsStepsAndRecordsAsItShould) {
  ASSERT_EQ(allTools().size(), kExpected.size()) << "a tool without an expectation here";
  for (const ToolTraits* tool : allTools()) {
    SCOPED_TRACE(tool->name);
    ASSERT_TRUE(kExpected.count(tool->tool));
    const Expected e = kExpected.at(tool->tool);
    resetCanvas(kDocWidth, kDocHeight, 2 * kDocWidth, 2 * kDocHeight);
    doc.tool = tool->tool;
    // Green on the left half, blank on the right: the press lands on green, the drag ends on blank.
    fillBox(cell(), 0, 0, kDocWidth / 2 - 1, kDocHeight - 1, 0xFF00FF00);
    Image* before = copyImage(cell());
    const int history = doc.historyPosition;
    auto changedSince = [&] {
      const bool changed = !differences(before, cell()).empty();
      blitCopy(before, cell(), 0, 0);
      return changed;
    };
    pass({at(10, 10), press()});
    EXPECT_EQ(changedSince(), e.pressChanges) << "press";
    pass({at(50, 30)});
    EXPECT_EQ(changedSince(), e.dragChanges) << "drag";
    pass({release()});
    EXPECT_EQ(changedSince(), e.releaseChanges) << "release";
    EXPECT_EQ(doc.historyPosition - history, e.records ? 1 : 0) << "snapshot";
    destroyImage(before);
  }
}

}  // namespace
