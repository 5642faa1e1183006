/*
 * Runs a one-file save transaction for a whole-file write, and goes straight to the system for a
 * removal, whose failure is dropped, and for a rename, whose failure comes back as false.
 */
#include "storage/atomic_file.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "storage/file_layer.h"
#include "storage/save_transaction.h"

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* why) {
  std::string folder, name;
  splitPath(path, folder, name);
  SaveTransaction save(systemFileLayer(), folder, Durability::Flushed);
  const int where = save.folder("");
  // Each step runs only if the one before succeeded, so a failed stage is never committed.
  const bool ok = where >= 0 && save.stage(where, name, data, size) && save.commit();
  if (!ok && why) *why = save.failure();
  return ok;
}

void removeFileQuietly(const std::string& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
}

bool replaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
#endif
}
