/*
 * Finds and retires the marker that makes a project load from its older bitmaps, and lists the
 * bitmaps that cannot be read. Marker calls go through the system file layer, starting from
 * legacyFolder.
 */
#include "storage/legacy_marker.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/draw.h"
#include "storage/file_layer.h"
#include "storage/project_paths.h"
#include "storage/system_reason.h"

namespace {
// The project's old/ folder, never through a link.
FolderHandle legacyFolder(const std::string& dir, const std::string& name) {
  return openFolderPath(systemFileLayer(), projectFolderPath(dir, name) + "/old", false);
}
}  // namespace

// An entry of any kind counts, even a link or a folder.
bool legacyMarkerPresent(const std::string& dir, const std::string& name) {
  FolderHandle old = legacyFolder(dir, name);
  return old && systemFileLayer().entryKind(old.get(), "old.txt") != EntryKind::None;
}

// With no marker it succeeds, so calling again is harmless. The flush follows the rename to make
// it durable, and errno is read before anything else can change it.
bool retireLegacyMarker(const std::string& dir, const std::string& name, std::string* why) {
  FolderHandle old = legacyFolder(dir, name);
  FileLayer& files = systemFileLayer();
  if (!old || files.entryKind(old.get(), "old.txt") == EntryKind::None) return true;
  if (files.renameFile(old.get(), "old.txt", old.get(), "old.txt.imported") && files.flushFolder(old.get())) return true;
  if (why) *why = systemReasonText(errno);
  return false;
}

std::vector<std::string> unreadableLegacyBitmaps(const std::string& dir, const std::string& name, int frames, int layers) {
  std::vector<std::string> unreadable;
  // One pixel is enough to know: the reader checks the whole file before it reads a row.
  Image* probe = createImage(1, 1, 0);
  if (!probe) return unreadable;
  for (int f = 0; f < frames; ++f) {
    for (int l = 0; l < layers; ++l) {
      const std::string path = legacyCellBmpPath(dir, name, f, l);
      std::error_code error;
      // The error_code overload reports trouble as false instead of throwing, and missing bitmaps
      // are not listed.
      if (std::filesystem::exists(path, error) && !loadBmp(probe, path)) unreadable.push_back(path);
    }
  }
  destroyImage(probe);
  return unreadable;
}
