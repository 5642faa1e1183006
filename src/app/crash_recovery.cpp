#include "app/crash_recovery.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "app/dialogue.h"
#include "editor/history.h"
#include "editor/open_project.h"
#include "storage/atomic_file.h"
#include "storage/project_load.h"
#include "storage/project_paths.h"

namespace fs = std::filesystem;

namespace {

const char* const kTempDir = "temp";
const char* const kRunMarker = "temp/run_in_progress";
const char* const kMarkerText = "rotopix run in progress\r\n";
// A run that took recovered work starts from it: its first snapshot is unsaved work too.
const char* const kRecoveredMarkerText = "rotopix run in progress\r\nstarted from recovered work\r\n";

bool markerSaysRecovered() {
  std::ifstream in(kRunMarker, std::ios::binary);
  char text[96] = {};
  in.read(text, sizeof text - 1);
  return std::string(text, static_cast<size_t>(in.gcount())) == kRecoveredMarkerText;
}

struct Candidate {
  int number = 0;
  fs::file_time_type written;
};

// Snapshots of the earlier run, newest first. The first one is the run's starting document,
// so a run with none after it left no unsaved change, unless it started from recovered work.
std::vector<Candidate> snapshotsNewestFirst(bool startIsUnsaved) {
  std::vector<Candidate> found;
  std::error_code error;
  bool changed = startIsUnsaved;
  for (fs::directory_iterator it(kTempDir, error), end; !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (file.size() <= 11 || file.rfind("history", 0) != 0 || file.substr(file.size() - 4) != ".rsc") continue;
    const std::string digits = file.substr(7, file.size() - 11);
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::error_code timeError;
    const fs::file_time_type written = fs::last_write_time(it->path(), timeError);
    if (timeError) continue;
    const int number = std::stoi(digits);
    if (number >= 2) changed = true;
    found.push_back({number, written});
  }
  if (!changed) return {};
  // After an undo the newest change may sit below a stale higher number: time decides.
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.written != b.written ? a.written > b.written : a.number > b.number;
  });
  return found;
}

// A snapshot counts only when its project file reads and every cell it names decodes whole
// from the file the saver wrote; one torn by the crash is passed over.
bool readCompleteSnapshot(int number, LoadedProject& project) {
  if (!readProject(kTempDir, historySnapshotName(number), project)) return false;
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

std::string localDateTime(fs::file_time_type written) {
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) return "an earlier run";
  return text;
}

void markRun(const std::string& text) { writeFileAtomically(kRunMarker, text.data(), text.size()); }

// Empties temp/ for this run and marks the run in progress. A temp that is a link is replaced
// by a folder of our own, so nothing is removed or written through it.
void startRun() {
  std::error_code error;
  if (fs::is_symlink(kTempDir, error)) fs::remove(kTempDir, error);
  for (fs::directory_iterator it(kTempDir, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
  fs::create_directories(kTempDir, error);
  markRun(kMarkerText);
}

}  // namespace

bool recoverUnsavedWork(RotopixState& s) {
  std::error_code error;
  LoadedProject recovered;
  std::optional<fs::file_time_type> when;
  if (fs::exists(kRunMarker, error)) {
    for (const Candidate& c : snapshotsNewestFirst(markerSaysRecovered())) {
      if (!readCompleteSnapshot(c.number, recovered)) continue;
      when = c.written;
      break;
    }
  }
  const bool take = when && askYesNo(s.input, "Recover unsaved work from " + localDateTime(*when) + "? Y/N");
  if (!take) releaseLoadedProject(recovered);
  // The pixels are in memory now; the snapshot files go with the rest of the old run.
  startRun();
  if (!take) return false;
  std::string why;
  if (!openLoadedProject(s.document, recovered, &why)) {
    tellUser(s.input, "Could not recover the unsaved work", why);
    return false;
  }
  // The recovered pixels are only in this run's snapshots until they are saved.
  markRun(kRecoveredMarkerText);
  s.projectName.clear();
  s.projectNamed = false;
  return true;
}

void markCleanExit() { removeFileQuietly(kRunMarker); }
