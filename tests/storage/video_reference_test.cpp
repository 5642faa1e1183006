/*
 * Round trips of a clip reference, made of a path, a start frame and a step, through its text
 * form. videoReferenceText writes it; loadVideoReference reads it back from NAME.video in a
 * folder, while parseVideoReference takes the text directly. Texts that make no sense must be
 * refused with a fitting reason and leave the caller's path as it was.
 */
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
  // Binary mode keeps the record's \r\n as it is; text mode on Windows would store \r\r\n.
  std::ofstream("saves/walk.video", std::ios::binary) << text;
  VideoReference read;
  std::string why;
  ASSERT_TRUE(loadVideoReference(read, "saves", "walk", &why)) << why;
  EXPECT_EQ(read.clipPath, written.clipPath);
  EXPECT_EQ(read.startFrame, 125);
  EXPECT_EQ(read.step, 2);
}

// Any path comes back exactly, whatever the item format cannot carry in a quoted item; the
// first record still names a path an older build can read.
TEST(VideoReferenceText, AnyPathReadsBackExactly) {
  for (const std::string& path : {std::string("/clips/the \"best\" take.mp4"), std::string("/clips/100% walk.mp4"),
                                 std::string("/clips/two\nlines.mp4"), std::string("C:\\clips\\walk.mp4")}) {
    VideoReference read;
    std::string why;
    ASSERT_TRUE(parseVideoReference(videoReferenceText({path, 4, 3}), read, &why)) << path << ": " << why;
    EXPECT_EQ(read.clipPath, path);
    EXPECT_EQ(read.startFrame, 4);
  }
}

TEST_F(TempDirTest, VideoReferenceThatMakesNoSenseIsRefusedAndAMissingOneIsNoError) {
  std::filesystem::create_directories("saves");
  VideoReference read;
  std::string why;
  // A missing file also returns false, so the empty reason is all that tells it from a refused
  // one.
  EXPECT_FALSE(loadVideoReference(read, "saves", "none", &why));
  EXPECT_EQ(why, "");
  const struct {
    // The reason is a fragment looked for in the message. The PNG signature needs its explicit
    // length of 10, since a plain literal would end at the first zero byte.
    std::string text, reason;
  } cases[] = {
      {"", "is empty"},
      {"\"\",4,3\r\n", "names no clip"},
      {"\"/c.mp4\",-4,3\r\n", "start frame of -4"},
      {"hello world, this is not it\r\n", "is not a clip reference"},
      {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "is not a clip reference"},
      {"\"/c.mp4\",2,3\r\n\"/d.mp4\",4,5\r\n", "is not a clip reference"},
      {"\"/c.mp4\",2,3\r\n\"exact path\",\"/c%2\"\r\n", "damaged exact path"},
      {"\"/c.mp4\",0,0\r\n", "step of 0"},
      {"\"/c.mp4\",0,1001\r\n", "step of 1001"},
  };
  for (const auto& c : cases) {
    std::ofstream("saves/bad.video", std::ios::binary) << c.text;
    // Set afresh for each case, so neither a path nor a reason left by the previous one can
    // satisfy the checks.
    read = VideoReference{"kept", 7, 5};
    why.clear();
    EXPECT_FALSE(loadVideoReference(read, "saves", "bad", &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(read.clipPath, "kept") << "a refused file changes nothing";
  }
}
