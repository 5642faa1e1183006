#pragma once
// Widget sets are read from gui/ under the working directory: each test gets its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../storage/temp_dir.h"

class GuiWorkDir : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = makeFreshDirectory();
    ASSERT_FALSE(dir_.empty());
    std::filesystem::create_directories(dir_ / "gui" / "images");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }
  static void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // gui/<set><extension> takes the fixture file of that name from tests/fixtures/gui.
  static void useFixture(const std::string& fixture, const std::string& set) {
    const std::filesystem::path source = std::filesystem::path(ROTOPIX_SOURCE_DIR) / "tests/fixtures/gui" / fixture;
    std::filesystem::copy_file(source, "gui/" + set + source.extension().string());
  }
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
