#pragma once
// Widget sets are read from gui/ under the working directory: each test gets its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/scratch_dir.h"

class GuiWorkDir : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(dir_ / "gui" / "images");
  }
  static void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // gui/<set><extension> takes the fixture file of that name from tests/fixtures/gui.
  static void useFixture(const std::string& fixture, const std::string& set) {
    const std::filesystem::path source = std::filesystem::path(ROTOPIX_SOURCE_DIR) / "tests/fixtures/gui" / fixture;
    std::filesystem::copy_file(source, "gui/" + set + source.extension().string());
  }
};
