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
  SaveOptions snapshot;
  snapshot.snapshot = true;
  if (saveProject(document, kHistoryDir, name, snapshot)) return true;
  // A failed save leaves the files of this number as an earlier run or branch wrote them;
  // without its project file a later redo refuses it instead of restoring stale pixels.
  removeFileQuietly(projectFilePath(kHistoryDir, name));
  return false;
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
