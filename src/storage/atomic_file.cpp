#include "storage/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

std::string temporaryPathFor(const std::string& path) { return path + ".tmp"; }

bool writeWholeFile(const std::string& path, const void* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
  // fclose flushes the last buffer: a full disk may only show here.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) removeFileQuietly(path);
  return ok;
}

bool replaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // Not every runtime's rename replaces an existing file on Windows; this call does.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
#endif
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
  const std::string temporary = temporaryPathFor(path);
  if (!writeWholeFile(temporary, data, size)) return false;
  if (replaceFile(temporary, path)) return true;
  removeFileQuietly(temporary);
  return false;
}

void removeFileQuietly(const std::string& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
}
