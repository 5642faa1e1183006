#include "app/crash_recovery.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "app/dialogue.h"
#include "editor/history.h"
#include "editor/open_project.h"
#include "storage/project_load.h"

namespace {

FileLayer& filesOf(const RotopixState& s) { return s.runFiles ? *s.runFiles : systemFileLayer(); }

struct Snapshot {
  int number = 0;
  int64_t written = 0;  // in the file system's own time unit
};

// The snapshots of a dead run, newest first. The first one is the run's starting document,
// so a run with none after it left no unsaved change, unless it started from recovered work.
std::vector<Snapshot> snapshotsNewestFirst(FileLayer& files, const RunFolder& run) {
  std::vector<Snapshot> found;
  FolderHandle folder = openFolderPath(files, run.path(), false);
  if (!folder) return found;
  bool changed = run.marker().startedFromRecovered;
  for (const std::string& file : files.listFolder(folder.get())) {
    if (file.size() <= 11 || file.rfind("history", 0) != 0 || file.substr(file.size() - 4) != ".rsc") continue;
    const std::string digits = file.substr(7, file.size() - 11);
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    FileStamp stamp;
    if (!files.stampFile(folder.get(), file, stamp)) continue;
    const int number = std::stoi(digits);
    if (number >= 2) changed = true;
    found.push_back({number, stamp.modifiedNs});
  }
  if (!changed) return {};
  // After an undo the newest change may sit below a stale higher number: time decides.
  std::sort(found.begin(), found.end(), [](const Snapshot& a, const Snapshot& b) {
    return a.written != b.written ? a.written > b.written : a.number > b.number;
  });
  return found;
}

// A snapshot counts only when its project file reads and every cell it names decodes whole
// from the file the saver wrote; one torn by the crash is passed over.
bool readCompleteSnapshot(FileLayer& files, const RunFolder& run, int number, LoadedProject& project) {
  if (!readProject(run.path(), historySnapshotName(number), project, nullptr, &files)) return false;
  for (const auto& frame : project.cells) {
    for (const LoadedCell& cell : frame) {
      if (cell.path.empty() || cell.damaged) {
        releaseLoadedProject(project);
        return false;
      }
    }
  }
  return true;
}

std::string localDateTime(int64_t written) {
#ifdef _WIN32
  // 100 ns ticks since 1601.
  const std::time_t t = std::time_t(written / 10000000 - 11644473600LL);
#else
  const std::time_t t = std::time_t(written / 1000000000);
#endif
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char text[32];
  if (written <= 0 || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) return "an earlier run";
  return text;
}

struct DeadRun {
  std::unique_ptr<RunFolder> folder;
  std::vector<Snapshot> snapshots;
};

// The runs under temp/ that died leaving unsaved work, newest first, each held by this run.
// A folder of a dead run with nothing to offer is removed.
std::vector<DeadRun> deadRunsNewestFirst(FileLayer& files, const RunFolder& own) {
  std::vector<DeadRun> dead;
  for (const std::string& name : listRunFolders(files)) {
    if (own.held() && name == own.name()) continue;
    auto folder = std::make_unique<RunFolder>();
    if (!folder->take(files, name)) continue;  // that run is alive
    std::vector<Snapshot> snapshots;
    if (folder->marked()) snapshots = snapshotsNewestFirst(files, *folder);
    if (snapshots.empty()) {
      folder->remove();
      continue;
    }
    dead.push_back({std::move(folder), std::move(snapshots)});
  }
  std::sort(dead.begin(), dead.end(),
            [](const DeadRun& a, const DeadRun& b) { return a.snapshots[0].written > b.snapshots[0].written; });
  return dead;
}

std::string recoveryQuestion(const RunMarker& marker, int64_t written) {
  const std::string what = marker.project.empty() ? "a new animation" : "saves/" + marker.project + ".rsc";
  return "Recover unsaved work of " + what + " from " + localDateTime(written) + "? Y/N";
}

}  // namespace

bool recoverUnsavedWork(RotopixState& s) {
  FileLayer& files = filesOf(s);
  s.document.historyFiles = s.runFiles;
  if (!s.run.held() && s.run.create(files, RunMarker{})) s.document.historyFolder = s.run.path();
  for (DeadRun& run : deadRunsNewestFirst(files, s.run)) {
    LoadedProject recovered;
    const Snapshot* taken = nullptr;
    for (const Snapshot& snapshot : run.snapshots) {
      if (!readCompleteSnapshot(files, *run.folder, snapshot.number, recovered)) continue;
      taken = &snapshot;
      break;
    }
    if (!taken) {
      run.folder->remove();  // every snapshot torn: nothing to offer
      continue;
    }
    if (!askYesNo(s.input, recoveryQuestion(run.folder->marker(), taken->written))) {
      releaseLoadedProject(recovered);
      run.folder->remove();
      continue;
    }
    std::string why;
    if (!openLoadedProject(s.document, recovered, &why)) {
      // The folder stays as it was, to be offered again.
      tellUser(s.input, "Could not recover the unsaved work", why);
      return false;
    }
    s.projectName.clear();
    s.projectNamed = false;
    // The recovered pixels are only in this run's first snapshot until they are saved. The old
    // run's folder goes once that snapshot, and the marker that says it is unsaved, are whole
    // on disk: a stop before that leaves the old folder to be offered again.
    RunMarker marker = run.folder->marker();
    marker.startedFromRecovered = true;
    if (s.run.held() && historySnapshotWritten(s.document, s.document.historyPosition) && s.run.writeMarker(marker))
      run.folder->remove();
    return true;
  }
  return false;
}

void leaveRunFolder(RotopixState& s) {
  s.run.remove();
  s.document.historyFolder = "temp";
}

void keepRunMarkerCurrent(RotopixState& s) {
  // A run without a name keeps the project its marker names (recovered work's, say).
  if (!s.run.held() || !s.projectNamed || s.run.marker().project == s.projectName) return;
  RunMarker marker = s.run.marker();
  marker.project = s.projectName;
  s.run.writeMarker(marker);
}

void endRunCleanly(RotopixState& s) { s.run.remove(); }
