#include "editor/history.h"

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
  if (saveProject(document, kHistoryDir, name, false)) return true;
  // A failed save leaves the files of this number as an earlier run or branch wrote them;
  // without its project file a later redo refuses it instead of restoring stale pixels.
  removeFileQuietly(projectFilePath(kHistoryDir, name));
  return false;
}

bool undo(Document& document) {
  if (document.historyPosition < 2) return false;
  if (!loadProject(document, kHistoryDir, historySnapshotName(document.historyPosition - 1))) return false;
  document.historyPosition -= 1;
  return true;
}

bool redo(Document& document) {
  if (document.historyPosition >= document.historyTop) return false;
  if (!loadProject(document, kHistoryDir, historySnapshotName(document.historyPosition + 1))) return false;
  document.historyPosition += 1;
  return true;
}
