// Two runs in one working folder: each keeps its own snapshots and marker, and a save over a
// project the other run changed asks first.
#include "app/crash_recovery.h"
#include "app/project_files.h"
#include "app_fixture.h"
#include "editor/history.h"
#include "storage/project_load.h"

namespace {

constexpr uint32_t kOurs = 0xFF000000, kTheirs = 0xFFFF0000;

class TwoRuns : public AppTest {
 protected:
  // A run started on saves/NAME.rsc (the chooser, then Enter on the setup screen).
  void startOn(RotopixState& state, const std::string& name) {
    backend.addKeys({"\r", "\r"});
    ASSERT_TRUE(startUp(state, "saves/" + name + ".rsc"));
  }
  // What the pixel (1, 1) of saves/NAME's first cell is on disk.
  static uint32_t savedPixel(const std::string& name) {
    Document d;
    initDocument(d);
    uint32_t pixel = 0;
    if (loadProject(d, "saves", name)) pixel = d.cells[0][0]->row(1)[1];
    destroyDocument(d);
    return pixel;
  }
  // Another run's save of saves/NAME.rsc with its own pixel.
  void anotherRunSaves(const std::string& name, int width, int height) {
    Document d;
    initDocument(d);
    d.historyFolder = "other-run";
    ASSERT_TRUE(newDocument(d, width, height));
    editedCell(d)->row(1)[1] = kTheirs;
    ASSERT_TRUE(saveProject(d, "saves", name, false));
    destroyDocument(d);
  }
};

TEST_F(TwoRuns, ALiveRunKeepsItsSnapshotsWhileAnotherStartsAndEnds) {
  makeProject("walk", 40, 30);
  makeProject("other", 20, 10);
  promptTexts = {"Recover unsaved work of saves/walk.rsc from"};
  auto a = std::make_unique<RotopixState>();
  startOn(*a, "walk");
  editedCell(a->document)->row(1)[1] = kOurs;  // a stroke, and its snapshot
  ASSERT_TRUE(recordHistory(a->document));

  RotopixState b;
  startOn(b, "other");  // no recovery question comes before the video's setup screen
  EXPECT_NE(b.document.historyFolder, a->document.historyFolder);
  // The first run's undo and redo still find its own snapshots.
  ASSERT_TRUE(undo(a->document));
  ASSERT_TRUE(redo(a->document));
  EXPECT_EQ(a->document.width, 40);
  EXPECT_EQ(a->document.cells[0][0]->row(1)[1], kOurs);
  // The second run's clean exit takes only its own folder.
  endRunCleanly(b);
  EXPECT_FALSE(exists(b.document.historyFolder));
  EXPECT_TRUE(exists(a->document.historyFolder + "/run_in_progress"));

  a.reset();  // the first run dies: the next start offers its work
  RotopixState c;
  backend.addKeys({"\r", "y", "\r"});
  backend.onPresent = [this](const Image& frame) {
    const std::string line = "Recover unsaved work of saves/walk.rsc from";
    if (showsText(&frame, W / 2 - 4 * int(line.size()), H / 2 - 9, line)) prompts.push_back(line);
  };
  ASSERT_TRUE(startUp(c, ""));
  EXPECT_FALSE(prompts.empty());
  ASSERT_EQ(c.document.width, 40);
  EXPECT_EQ(c.document.cells[0][0]->row(1)[1], kOurs);
}

TEST_F(TwoRuns, SavingOverAProjectAnotherRunChangedAsksFirst) {
  const std::string question = "saves/walk.rsc was changed by another run. Overwrite? Y/N";
  promptTexts = {question};
  makeProject("walk", 40, 30);
  RotopixState a;
  startOn(a, "walk");
  editedCell(a.document)->row(1)[1] = kOurs;
  anotherRunSaves("walk", 40, 30);

  backend.addKeys({"n", " "});  // N, then the message that nothing was saved
  EXPECT_FALSE(saveCurrentProject(a));
  EXPECT_EQ(prompts, std::vector<std::string>{question});
  EXPECT_EQ(savedPixel("walk"), kTheirs) << "N keeps the other run's save";

  prompts.clear();
  backend.addKeys({"y"});
  EXPECT_TRUE(saveCurrentProject(a));
  EXPECT_EQ(prompts, std::vector<std::string>{question});
  EXPECT_EQ(savedPixel("walk"), kOurs);

  // Saving again over this run's own save asks nothing.
  prompts.clear();
  EXPECT_TRUE(saveCurrentProject(a));
  EXPECT_TRUE(prompts.empty());
}

}  // namespace
