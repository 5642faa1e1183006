#pragma once
#include <string>
#include <system_error>
#include <filesystem>

inline std::string joinPath(const std::string& a, const std::string& b) { return a + "/" + b; }

// Creates a directory and its missing parents; an existing one is fine.
inline bool makeDirectories(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

inline bool fileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}
