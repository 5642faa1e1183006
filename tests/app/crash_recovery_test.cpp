// A run that ends without the exit dialogue (a crash, a kill, the window closed) leaves its
// undo snapshots in temp/; the next start-up offers the newest one that is whole.
#include "app_fixture.h"
#include "editor/history.h"
#include "storage/project_paths.h"

namespace {
namespace fs = std::filesystem;

const std::string kCtrlS = "\x13";
constexpr int kQuestionColumns = 47;  // "Recover unsaved work from YYYY-MM-DD HH:MM? Y/N"

class CrashRecovery : public AppTest {
 protected:
  // A frame animation (Y and a new name), one stroke per entry of strokesAt, then the window
  // is closed: the run ends without the exit dialogue.
  void crashedRun(const std::vector<int>& strokesAt) {
    backend.addKeys({"\r"});
    key("y");
    backend.typeLine("fresh");
    key(" ");  // "New animation fresh"
    frameVideo();
    for (int y : strokesAt) {
      backend.addPress(1240, y);
      backend.addMove(1300, y);
      backend.addRelease(1300, y);
    }
    backend.addPass().events.push_back({EventKind::Close});
    ASSERT_EQ(runProgram(), 0);
    recoveryAsked = false;
  }
  // The start-up of the next run up to the first pass, with these answers after the display
  // chooser; a recovered project needs only Enter on the setup screen, else a framed video.
  void nextStartUp(RotopixState& state, const std::vector<std::string>& answers, bool recovers) {
    backend.addKeys({"\r"});
    for (const std::string& a : answers) key(a);
    if (recovers) {
      key("\r");
    } else {
      frameVideo();
    }
    backend.onPresent = [this](const Image& frame) {
      if (showsText(&frame, W / 2 - 4 * kQuestionColumns, H / 2 - 4, "Recover unsaved work from ")) recoveryAsked = true;
    };
    ASSERT_TRUE(startUp(state, ""));
    EXPECT_TRUE(backend.scriptDone());
  }
  // Rows of the document's cell 0 that hold a drawn pixel.
  static std::vector<int> drawnRows(const Document& d) {
    std::vector<int> rows;
    const Image* cell = d.cells[0][0];
    for (int y = 0; y < cell->height; ++y) {
      bool drawn = false;
      for (int x = 0; x < cell->width; ++x) drawn = drawn || cell->row(y)[x] == 0xFF000000u;
      if (drawn) rows.push_back(y);
    }
    return rows;
  }
  bool recoveryAsked = false;
};

TEST_F(CrashRecovery, YesOpensTheNewestSnapshotAsAnUnnamedProject) {
  crashedRun({450, 470});
  RotopixState state;
  nextStartUp(state, {"y"}, true);
  EXPECT_TRUE(recoveryAsked);
  EXPECT_TRUE(state.loadedAtStart);
  EXPECT_FALSE(state.skeletonEnabled);
  EXPECT_FALSE(state.projectNamed);
  EXPECT_EQ(state.document.width, 100);
  EXPECT_EQ(drawnRows(state.document), (std::vector<int>{19, 39})) << "both strokes";
  // temp/ is this run's now: one snapshot, the recovered document.
  EXPECT_TRUE(exists("temp/history1.rsc"));
  EXPECT_FALSE(exists("temp/history2.rsc"));
  EXPECT_FALSE(exists("temp/history3.rsc"));
  // The first save asks for the name.
  key(kCtrlS);
  backend.typeLine("rescued");
  escape();
  runMainLoop(state);
  exitDialogue(state);
  EXPECT_TRUE(exists("saves/rescued.rsc"));
}

// Recovered work lives only in the new run's first snapshot until it is saved: a second crash
// before any change must offer it again, not empty temp/ as if nothing were unsaved.
TEST_F(CrashRecovery, RecoveredWorkSurvivesASecondCrashBeforeAnyChange) {
  crashedRun({450, 470});
  {
    RotopixState state;
    nextStartUp(state, {"y"}, true);
    ASSERT_TRUE(recoveryAsked);
  }  // killed here: no exit dialogue, no change
  recoveryAsked = false;
  RotopixState state;
  nextStartUp(state, {"y"}, true);
  EXPECT_TRUE(recoveryAsked);
  EXPECT_EQ(drawnRows(state.document), (std::vector<int>{19, 39}));
}

TEST_F(CrashRecovery, NoDiscardsTheSnapshotsAndStartsAsUsual) {
  crashedRun({450});
  RotopixState state;
  nextStartUp(state, {"n", "n"}, false);  // the recovery question, then the load question
  EXPECT_TRUE(recoveryAsked);
  EXPECT_FALSE(state.loadedAtStart);
  EXPECT_FALSE(exists("temp/history2.rsc"));
  EXPECT_TRUE(exists("temp/run_in_progress"));
}

TEST_F(CrashRecovery, NothingIsOfferedAfterACleanExitOrARunWithoutChanges) {
  // A run that ends through the exit dialogue.
  answerStartUp();
  backend.addPress(1240, 450);
  backend.addMove(1300, 450);
  backend.addRelease(1300, 450);
  escapeDiscarding();
  ASSERT_EQ(runProgram(), 0);
  EXPECT_FALSE(exists("temp/run_in_progress"));
  {
    RotopixState state;
    nextStartUp(state, {"n"}, false);
    EXPECT_FALSE(recoveryAsked);
    ASSERT_TRUE(exists("temp/run_in_progress"));
  }
  // That start-up was killed before any change: its one snapshot is no unsaved work.
  RotopixState state;
  nextStartUp(state, {"n"}, false);
  EXPECT_FALSE(recoveryAsked);
}

// The newest snapshot was cut short by the crash (its cell is incomplete or missing): the one
// before it, which is whole, is offered instead.
TEST_F(CrashRecovery, ATornSnapshotIsNeverOffered) {
  for (const bool cellMissing : {false, true}) {
    SCOPED_TRACE(cellMissing ? "cell missing" : "cell cut short");
    fs::remove_all(work / "temp");
    crashedRun({450, 470});
    const std::string cell = cellPngPath("temp", historySnapshotName(3), 0, 0);
    ASSERT_TRUE(exists(cell));
    if (cellMissing) {
      fs::remove(cell);
    } else {
      fs::resize_file(cell, fs::file_size(cell) / 2);
    }
    RotopixState state;
    nextStartUp(state, {"y"}, true);
    EXPECT_TRUE(recoveryAsked);
    EXPECT_EQ(drawnRows(state.document), (std::vector<int>{19})) << "the first stroke only";
  }
}

}  // namespace
