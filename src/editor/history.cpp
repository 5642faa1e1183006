#include "editor/history.h"

#include <filesystem>

#include "storage/atomic_file.h"
#include "storage/project_load.h"
#include "storage/project_paths.h"
#include "storage/project_save.h"

namespace {
const char* const kHistoryDir = "temp";
}

std::string historySnapshotName(int number) { return "history" + std::to_string(number); }

bool recordHistory(Document& document) {
  document.historyPosition += 1;
  document.historyTop = document.historyPosition;
  const std::string name = historySnapshotName(document.historyPosition);
  // The files of this number may be an earlier branch's. Without its project file, until the
  // new one is in place, the number never stands for a mixture of the two: a failed or cut
  // short save leaves it unreadable, and redo passes over it instead of restoring stale pixels.
  removeFileQuietly(projectFilePath(kHistoryDir, name));
  SaveOptions snapshot;
  snapshot.snapshot = true;
  return saveProject(document, kHistoryDir, name, snapshot);
}

namespace {
// A snapshot that could not be written has no project file. Undo and redo pass over it to the
// nearest one that was written; stopping there would leave every older change out of reach
// for the rest of the session.
bool snapshotMissing(int number) {
  std::error_code error;
  return !std::filesystem::exists(projectFilePath(kHistoryDir, historySnapshotName(number)), error);
}

bool restore(Document& document, int number) {
  if (!loadProject(document, kHistoryDir, historySnapshotName(number))) return false;
  document.historyPosition = number;
  return true;
}
}  // namespace

bool undo(Document& document) {
  int number = document.historyPosition - 1;
  while (number >= 1 && snapshotMissing(number)) --number;
  return number >= 1 && restore(document, number);
}

bool redo(Document& document) {
  int number = document.historyPosition + 1;
  while (number <= document.historyTop && snapshotMissing(number)) ++number;
  return number <= document.historyTop && restore(document, number);
}
