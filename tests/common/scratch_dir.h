#pragma once
// Each test runs in a fresh folder of its own as its working directory, so the relative paths
// the program reads and writes (saves/, temp/, gui/) stay apart, also when test cases run side
// by side in separate processes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

// A new empty folder in the system's temporary folder; empty when none could be made.
inline std::filesystem::path makeFreshDirectory() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
#ifdef _WIN32
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto dir = base / ("rotopix-test-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(dir, error)) return dir;
  }
  return {};
#else
  std::string pattern = (base / "rotopix-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
#endif
}

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = makeFreshDirectory();
    ASSERT_FALSE(dir_.empty());
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
