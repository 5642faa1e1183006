#include "editor/history.h"

#include "storage/file_layer.h"
#include "storage/project_load.h"
#include "storage/project_paths.h"
#include "storage/project_save.h"

namespace {
FileLayer& historyFiles(const Document& document) {
  return document.historyFiles ? *document.historyFiles : systemFileLayer();
}
}  // namespace

std::string historySnapshotName(int number) { return "history" + std::to_string(number); }

bool recordHistory(Document& document) {
  document.historyPosition += 1;
  document.historyTop = document.historyPosition;
  const std::string name = historySnapshotName(document.historyPosition);
  // The files of this number may be an earlier branch's. Without its project file, until the
  // new one is in place, the number never stands for a mixture of the two: a failed or cut
  // short save leaves it unreadable, and redo passes over it instead of restoring stale pixels.
  FileLayer& files = historyFiles(document);
  if (FolderHandle folder = openFolderPath(files, document.historyFolder, false))
    files.removeFile(folder.get(), name + ".rsc");
  SaveOptions snapshot;
  snapshot.snapshot = true;
  snapshot.files = document.historyFiles;
  std::string why;
  const bool saved = saveProject(document, document.historyFolder, name, snapshot, &why);
  document.historyFailure = saved ? std::string() : why;
  return saved;
}

bool historySnapshotWritten(const Document& document, int number) {
  FileLayer& files = historyFiles(document);
  FolderHandle folder = openFolderPath(files, document.historyFolder, false);
  return folder && files.entryKind(folder.get(), historySnapshotName(number) + ".rsc") == EntryKind::File;
}

namespace {
// A snapshot that could not be written has no project file. Undo and redo pass over it to the
// nearest one that was written; stopping there would leave every older change out of reach
// for the rest of the session.
bool snapshotMissing(const Document& document, int number) { return !historySnapshotWritten(document, number); }

bool restore(Document& document, int number) {
  if (!loadProject(document, document.historyFolder, historySnapshotName(number), nullptr, nullptr,
                   document.historyFiles))
    return false;
  document.historyPosition = number;
  return true;
}
}  // namespace

bool undo(Document& document) {
  int number = document.historyPosition - 1;
  while (number >= 1 && snapshotMissing(document, number)) --number;
  return number >= 1 && restore(document, number);
}

bool redo(Document& document) {
  int number = document.historyPosition + 1;
  while (number <= document.historyTop && snapshotMissing(document, number)) ++number;
  return number <= document.historyTop && restore(document, number);
}
