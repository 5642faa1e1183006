// The disk fills up during a session: Ctrl+S, the exit save and an undo snapshot each fail
// part-way. Every time the user is told, and what was saved before still loads whole.
#include <cerrno>
#include <deque>
#include <functional>

#include "../storage/file_size_limit.h"
#include "app_fixture.h"
#include "editor/history.h"
#include "storage/project_load.h"
#include "storage/project_paths.h"
#include "storage/system_reason.h"

namespace {

const std::string kCtrlS = "\x13", kCtrlZ = "\x1a";
// Enough for a project file, too little for a cell picture: the save stops part-way.
constexpr uint64_t kRoomLeft = 40;

class SaveFaults : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (!FileSizeLimit::available()) GTEST_SKIP() << "needs a per-process file size limit";
    promptTexts.push_back("Could not save project demo");
    promptTexts.push_back("Could not save an undo snapshot");
    // The saved project has a pixel pattern, so a cell cut short (which reads as blank) shows.
    Document d;
    initDocument(d);
    ASSERT_TRUE(newDocument(d, 40, 30));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) d.cells[0][0]->row(y)[x] = savedPixel(x, y);
    markCellChanged(d.changes, d.cells[0][0]);
    ASSERT_TRUE(saveProject(d, "saves", "demo", false));
    destroyDocument(d);
    backend.addKeys({"\r"});
    backend.addKeys({"y"});
    backend.typeLine("demo");
    key("\r");
    // Once the main loop has begun, each step runs when the passes of the one before have
    // all been played, so the disk can fill exactly when a save is under way.
    backend.onPass = [this](int) {
      if (state.panels.panels.empty() || steps.empty() || !backend.scriptDone()) return;
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
    };
  }
  void TearDown() override {
    backend.onPass = nullptr;
    full.clear();
    AppTest::TearDown();
  }
  void then(std::function<void()> step) { steps.push_back(std::move(step)); }
  // A pencil stroke across the middle of the canvas, where the document is shown.
  void stroke(int y) {
    then([=, this] { backend.addPress(1270, y); });
    then([=, this] { backend.addMove(1280, y + 4); });
    then([=, this] { backend.addRelease(1280, y + 4); });
  }

  static uint32_t savedPixel(int x, int y) { return 0xFF000000u | uint32_t(x * 5 + 1) << 16 | uint32_t(y * 7 + 3) << 8; }
  // Every pixel of the project dir/name equals the one saved before the session.
  ::testing::AssertionResult savedProjectOnDisk(const std::string& dir, const std::string& name) {
    Document disk;
    initDocument(disk);
    std::string why;
    if (!loadProject(disk, dir, name, &why)) return ::testing::AssertionFailure() << why;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (disk.width != 40 || disk.height != 30 || frameCount(disk) != 1 || layerCount(disk) != 1)
      result = ::testing::AssertionFailure() << "another shape on disk";
    for (int y = 0; y < 30 && result; ++y)
      for (int x = 0; x < 40 && result; ++x)
        if (disk.cells[0][0]->row(y)[x] != savedPixel(x, y))
          result = ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    destroyDocument(disk);
    return result;
  }
  bool drawnOn() const {
    const Image* cell = state.document.cells[0][0];
    for (int y = 0; y < cell->height; ++y)
      for (int x = 0; x < cell->width; ++x)
        if (cell->row(y)[x] != savedPixel(x, y)) return true;
    return false;
  }

  RotopixState state;
  std::deque<std::function<void()>> steps;
  FileSizeLimit full;
};

TEST_F(SaveFaults, CtrlSOnAFullDiskTellsTheUserAndKeepsTheSavedProject) {
  stroke(460);
  then([this] {
    full.set(kRoomLeft);
    key(kCtrlS);
  });
  then([this] {
    full.clear();
    key(" ");  // the message waits for a key
  });
  then([this] { escapeDiscarding(); });
  runSteps(state, "");
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Enter file name: ", "Could not save project demo",
                                               "Save file: Y/N", "Quit without saving? Y/N"}));
  EXPECT_TRUE(drawnOn());
  EXPECT_TRUE(savedProjectOnDisk("saves", "demo"));
}

TEST_F(SaveFaults, ExitSaveOnAFullDiskTellsTheUserAndAsksAgain) {
  stroke(460);
  then([this] { escape({"y"}); });
  then([this] { backend.typeLine("demo"); });
  then([this] {
    full.set(kRoomLeft);
    key("n");  // no scaled frames: the save starts now
  });
  then([this] {
    full.clear();
    key(" ");
  });
  then([this] { backend.typeLine(""); });
  then([this] { key("y"); });  // quit without saving
  runSteps(state, "");
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Enter file name: ", "Save file: Y/N",
                                               "Enter file name: ", "Export scaled frames: Y/N",
                                               "Could not save project demo", "Enter file name: ",
                                               "Quit without saving? Y/N"}));
  EXPECT_TRUE(savedProjectOnDisk("saves", "demo"));
}

TEST_F(SaveFaults, SnapshotOnAFullDiskTellsTheUserOnceAndUndoReturnsToTheLastOneWritten) {
  // Two strokes while the disk is full: their snapshots fail, the user hears of it once.
  then([this] {
    full.set(kRoomLeft);
    backend.addIdlePasses(1);
  });
  stroke(460);
  then([this] {
    full.clear();
    key(" ");
  });
  then([this] {
    full.set(kRoomLeft);
    backend.addIdlePasses(1);
  });
  stroke(470);
  then([this] {
    full.clear();
    key(kCtrlZ);
  });
  then([this] { escape({"n"}); });  // undo left nothing unsaved: no second question
  runSteps(state, "");
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Enter file name: ",
                                               "Could not save an undo snapshot", "Save file: Y/N"}));
  // The snapshot the project opened with is whole, and undo went back to it.
  const std::string snapshots = state.document.historyFolder;
  EXPECT_TRUE(savedProjectOnDisk(snapshots, historySnapshotName(1)));
  EXPECT_FALSE(exists(snapshots + "/" + historySnapshotName(2) + ".rsc"));
  EXPECT_FALSE(drawnOn());
  EXPECT_EQ(state.document.historyPosition, 1);  // past the two snapshots never written
  // What the message gave as the reason: the system's own words for the full disk, last.
  const std::string reason = ": " + systemReasonText(EFBIG);
  const std::string& told = state.document.historyFailure;
  EXPECT_TRUE(told.size() > reason.size() && told.compare(told.size() - reason.size(), reason.size(), reason) == 0)
      << told;
}

}  // namespace
