#pragma once
#include <string>
#include <system_error>
#include <filesystem>

inline std::string joinPath(const std::string& a, const std::string& b) { return a + "/" + b; }

#include "storage/system_reason.h"

// Creates a directory and its missing parents; an existing one is fine. On failure `why`
// names the folder and the system's reason.
inline bool makeDirectories(const std::string& path, std::string* why = nullptr) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  std::error_code checked;
  if (std::filesystem::is_directory(path, checked)) return true;
  if (why) *why = "the folder " + path + " cannot be made: " + (error ? systemReasonText(error) : "something else has that name");
  return false;
}

inline bool fileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}
