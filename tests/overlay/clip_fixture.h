#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../common/scratch_dir.h"
#include "overlay/frame_cache.h"
#include "overlay/video_decoder.h"

// Small clips made by ffmpeg, 256 x 32, whose frame n carries n as eight boxes: box i
// (32 pixels wide) is white where bit i of n is set, so any decoded picture says which
// frame it is.
class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!videoFilesSupported()) GTEST_SKIP() << "this build has no video decoder";
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    folder = makeFreshDirectory();
    ASSERT_FALSE(folder.empty());
  }
  void TearDown() override {
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }

  // Encodes `frames` frames with the encoder options given; `timing` is a filter that may
  // move the timestamps (a variable frame rate). Gives the clip's path.
  std::string makeClip(const std::string& name, int frames, const std::string& encoder,
                       const std::string& timing = "") {
    std::string filters;
    for (int i = 0; i < 8; ++i)
      filters += "drawbox=x=" + std::to_string(32 * i) + ":y=0:w=24:h=32:color=white:t=fill:enable='bitand(n," +
                 std::to_string(1 << i) + ")',";
    filters += timing.empty() ? "null" : timing;
    const std::string path = (folder / name).string();
    const std::string command = "ffmpeg -v error -y -f lavfi -i color=black:size=256x32:rate=25 -frames:v " +
                                std::to_string(frames) + " -vf \"" + filters + "\" -fps_mode passthrough " + encoder +
                                " -pix_fmt yuv420p '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }
  std::string run(const std::string& command) {
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return command;
  }

  // The frame number a picture of such a clip carries, or -1 for none.
 public:
  static int numberOn(const PicturePtr& picture) {
    if (!picture || picture->width != 256 || picture->height != 32) return -1;
    int n = 0;
    for (int i = 0; i < 8; ++i) {
      const uint32_t p = picture->pixels[size_t(16 * 256 + 32 * i + 12)];
      if (((p >> 8) & 0xFF) > 128) n |= 1 << i;
    }
    return n;
  }

 protected:
  std::filesystem::path folder;
};
