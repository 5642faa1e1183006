// A run that ends without the exit dialogue (a crash, a kill, the window closed) leaves its
// folder of undo snapshots in temp/; the next start-up offers the newest one that is whole.
// Runs that are alive keep theirs, whatever another start or exit does.
#include "../storage/memory_file_layer.h"
#include "app/crash_recovery.h"
#include "app_fixture.h"
#include "editor/history.h"
#include "storage/project_paths.h"

namespace {
namespace fs = std::filesystem;

const std::string kCtrlS = "\x13", kCtrlZ = "\x1a";

// The recovery question's first line: "Recover unsaved work of WHAT from", the date and time
// and "? Y/N" coming on the second.
bool asksToRecover(const Image* frame, const std::string& what) {
  const std::string line = "Recover unsaved work of " + what + " from";
  return showsText(frame, 1920 / 2 - 4 * int(line.size()), 1040 / 2 - 9, line);
}

// The run folders under temp/ of the test's working folder.
std::vector<std::string> runFolders() {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::directory_iterator it("temp", error), end; !error && it != end; it.increment(error))
    if (it->is_directory() && it->path().filename().string().rfind("run-", 0) == 0)
      found.push_back("temp/" + it->path().filename().string());
  return found;
}

// A run that died: its folder (with the marker naming `project`) holds a blank snapshot and
// a second one with `colour` at pixel (1, 1), and its lock is free.
void makeDeadRun(FileLayer& files, const std::string& project, uint32_t colour) {
  RunFolder run;
  ASSERT_TRUE(run.create(files, RunMarker{project, false}));
  Document d;
  initDocument(d);
  d.historyFolder = run.path();
  d.historyFiles = &files;
  ASSERT_TRUE(newDocument(d, 24, 16));
  editedCell(d)->row(1)[1] = colour;
  ASSERT_TRUE(recordHistory(d));
  destroyDocument(d);
}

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
      for (const std::string& what : {std::string("a new animation"), std::string("saves/fresh.rsc")})
        if (asksToRecover(&frame, what)) asked.push_back(what), recoveryAsked = true;
    };
    ASSERT_TRUE(startUp(state, ""));
    EXPECT_TRUE(backend.scriptDone());
  }
  void watchQuestions(const std::vector<std::string>& about) {
    backend.onPresent = [this, about](const Image& frame) {
      for (const std::string& what : about)
        if (asksToRecover(&frame, what) && (asked.empty() || asked.back() != what)) asked.push_back(what);
    };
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
  std::vector<std::string> asked;  // what each recovery question was about (a frame each)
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
  EXPECT_EQ(asked.front(), "saves/fresh.rsc") << "the question names the project the run was on";
  // The dead run's folder is gone; this run's holds one snapshot, the recovered document.
  ASSERT_EQ(runFolders(), std::vector<std::string>{state.document.historyFolder});
  EXPECT_TRUE(exists(state.document.historyFolder + "/history1.rsc"));
  EXPECT_FALSE(exists(state.document.historyFolder + "/history2.rsc"));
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
  EXPECT_EQ(runFolders(), std::vector<std::string>{state.document.historyFolder}) << "the declined run is gone";
  EXPECT_TRUE(exists(state.document.historyFolder + "/run_in_progress"));
}

TEST_F(CrashRecovery, NothingIsOfferedAfterACleanExitOrARunWithoutChanges) {
  // A run that ends through the exit dialogue.
  answerStartUp();
  backend.addPress(1240, 450);
  backend.addMove(1300, 450);
  backend.addRelease(1300, 450);
  escapeDiscarding();
  ASSERT_EQ(runProgram(), 0);
  EXPECT_TRUE(runFolders().empty()) << "a clean exit removes its folder";
  {
    RotopixState state;
    nextStartUp(state, {"n"}, false);
    EXPECT_FALSE(recoveryAsked);
    ASSERT_TRUE(exists(state.document.historyFolder + "/run_in_progress"));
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
    ASSERT_EQ(runFolders().size(), 1u);
    const std::string cell = cellPngPath(runFolders()[0], historySnapshotName(3), 0, 0);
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

// Two runs died: the newer is offered first; declining it removes it, and the older is
// offered next, by the project it was working on.
TEST_F(CrashRecovery, DeadRunsAreOfferedNewestFirstByProject) {
  makeDeadRun(systemFileLayer(), "older", 0xFFFF0000);
  makeDeadRun(systemFileLayer(), "", 0xFF0000FF);
  RotopixState state;
  backend.addKeys({"\r", "n", "y", "\r"});
  watchQuestions({"saves/older.rsc", "a new animation"});
  ASSERT_TRUE(startUp(state, ""));
  EXPECT_EQ(asked, (std::vector<std::string>{"a new animation", "saves/older.rsc"}));
  ASSERT_EQ(state.document.width, 24);
  EXPECT_EQ(state.document.cells[0][0]->row(1)[1], 0xFFFF0000u);
  EXPECT_EQ(runFolders(), std::vector<std::string>{state.document.historyFolder});
}

// A run stopped at any file call of its recovery (a kill, a power failure's first half)
// loses nothing: the next start offers the same work again.
TEST_F(CrashRecovery, AStopAtAnyFileCallOfTheRecoveryLeavesTheWorkToOfferAgain) {
  constexpr uint32_t kDrawn = 0xFF00AA00;
  for (int stop = 1;; ++stop) {
    SCOPED_TRACE("stopped at change " + std::to_string(stop));
    MemoryFileLayer files;
    makeDeadRun(files, "walk", kDrawn);
    files.reset();
    files.stopAtChange(stop);
    backend.idlePassLimit += 20;  // the limit counts over the whole test: each start-up has a few
    bool whole = false;
    {
      RotopixState stopped;
      stopped.runFiles = &files;
      backend.addKeys({"\r", "y", "\r"});
      ASSERT_TRUE(startUp(stopped, ""));
      whole = files.changes() < stop;  // the recovery ran to its end before the stop
    }  // the process is gone, and its lock with it
    files.reset();
    asked.clear();
    watchQuestions({"saves/walk.rsc"});
    RotopixState next;
    next.runFiles = &files;
    backend.addKeys({"\r", "y", "\r"});
    ASSERT_TRUE(startUp(next, ""));
    EXPECT_EQ(asked, std::vector<std::string>{"saves/walk.rsc"});
    ASSERT_EQ(next.document.width, 24);
    EXPECT_EQ(next.document.cells[0][0]->row(1)[1], kDrawn);
    if (whole || HasFailure()) break;
  }
}

}  // namespace
