#include "storage/legacy_marker.h"

#include <filesystem>
#include <system_error>

#include "platform/draw.h"
#include "storage/atomic_file.h"
#include "storage/project_paths.h"

bool legacyMarkerPresent(const std::string& dir, const std::string& name) {
  std::error_code error;
  return std::filesystem::exists(legacyMarkerPath(dir, name), error);
}

bool retireLegacyMarker(const std::string& dir, const std::string& name) {
  if (!legacyMarkerPresent(dir, name)) return true;
  const std::string marker = legacyMarkerPath(dir, name);
  return replaceFile(marker, marker + ".imported");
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
      if (std::filesystem::exists(path, error) && !loadBmp(probe, path)) unreadable.push_back(path);
    }
  }
  destroyImage(probe);
  return unreadable;
}
