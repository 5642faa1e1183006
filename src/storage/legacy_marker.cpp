#include "storage/legacy_marker.h"

#include <filesystem>
#include <system_error>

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
