#include "storage/legacy_marker.h"

#include "storage/file_layer.h"
#include "storage/project_paths.h"

namespace {
// The project's old/ folder, never through a link.
FolderHandle legacyFolder(const std::string& dir, const std::string& name) {
  return openFolderPath(systemFileLayer(), projectFolderPath(dir, name) + "/old", false);
}
}  // namespace

bool legacyMarkerPresent(const std::string& dir, const std::string& name) {
  FolderHandle old = legacyFolder(dir, name);
  return old && systemFileLayer().entryKind(old.get(), "old.txt") != EntryKind::None;
}

bool retireLegacyMarker(const std::string& dir, const std::string& name) {
  FolderHandle old = legacyFolder(dir, name);
  FileLayer& files = systemFileLayer();
  if (!old || files.entryKind(old.get(), "old.txt") == EntryKind::None) return true;
  return files.renameFile(old.get(), "old.txt", old.get(), "old.txt.imported") && files.flushFolder(old.get());
}
