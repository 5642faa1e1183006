#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "storage/video_reference.h"
#include "temp_dir.h"

TEST_F(TempDirTest, VideoReferenceReadsBackAsWritten) {
  std::filesystem::create_directories("saves");
  const VideoReference written{"/home/ann/clips/walk, take 2.mp4", 125, 2};
  const std::string text = videoReferenceText(written);
  EXPECT_EQ(text, "\"/home/ann/clips/walk, take 2.mp4\",125,2\r\n");
  std::ofstream("saves/walk.video", std::ios::binary) << text;
  VideoReference read;
  std::string why;
  ASSERT_TRUE(loadVideoReference(read, "saves", "walk", &why)) << why;
  EXPECT_EQ(read.clipPath, written.clipPath);
  EXPECT_EQ(read.startFrame, 125);
  EXPECT_EQ(read.step, 2);
}

TEST_F(TempDirTest, VideoReferenceThatMakesNoSenseIsRefusedAndAMissingOneIsNoError) {
  std::filesystem::create_directories("saves");
  VideoReference read;
  std::string why;
  EXPECT_FALSE(loadVideoReference(read, "saves", "none", &why));
  EXPECT_EQ(why, "");
  const struct {
    std::string text, reason;
  } cases[] = {
      {"", "names no clip"},
      {"\"/c.mp4\",-4,3\r\n", "negative start frame"},
      {"\"/c.mp4\",0,0\r\n", "step of 0"},
      {"\"/c.mp4\",0,1001\r\n", "step of 1001"},
  };
  for (const auto& c : cases) {
    std::ofstream("saves/bad.video", std::ios::binary) << c.text;
    read = VideoReference{"kept", 7, 5};
    why.clear();
    EXPECT_FALSE(loadVideoReference(read, "saves", "bad", &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(read.clipPath, "kept") << "a refused file changes nothing";
  }
}
