#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "clip_fixture.h"
#include "overlay/overlay_window.h"
#include "overlay/video_file_source.h"

namespace {
constexpr int kWait = 10000;  // ms: generous, for a loaded machine under the sanitizers

std::unique_ptr<VideoFileSource> openClip(const std::string& path, int32_t start = 0, int32_t step = 3) {
  std::string why;
  auto source = VideoFileSource::open(path, start, step, why);
  EXPECT_TRUE(source) << path << ": " << why;
  return source;
}

// The number the overlay's displayImage carries, read as ClipTest::numberOn reads a picture.
int numberShown(const OverlayWindow& overlay) {
  const Image* image = overlay.displayImage;
  int n = 0;
  for (int i = 0; i < 8; ++i)
    if (((image->row(16)[32 * i + 12] >> 8) & 0xFF) > 128) n |= 1 << i;
  return n;
}
}  // namespace

// The clip checked in beside the tests (made as ClipTest makes its clips: 60 frames, B-frames,
// a key frame every 30), for the builds whose tests cannot run ffmpeg (Windows under wine).
TEST(ShippedClip, FramesComeOutWithTheirOwnNumbersInAnyOrder) {
  if (!videoFilesSupported()) GTEST_SKIP() << "this build has no video decoder";
  auto source = openClip(std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/video/numbered_bframes.mp4");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->frameCount(), 60);
  for (int32_t f : {0, 59, 1, 31, 30, 29, 12, 45, 44, 3, 58, 0}) {
    source->wantClipFrame(f, 3);
    EXPECT_EQ(ClipTest::numberOn(source->waitForFrame(f, kWait)), f) << "frame " << f;
  }
}

// B-frames (decode order is not display order), a variable frame rate and an edit list
// (packets decoded but not shown) must all give frame n the same picture every time, in
// whatever order the frames are asked for.
TEST_F(ClipTest, EveryFrameNumberGivesItsOwnPictureInAnyOrder) {
  const std::string x264 = "-c:v libx264 -preset ultrafast -bf 3 -g ";
  const std::string whole = makeClip("whole.mp4", 60, x264 + "30");
  const std::string cut = (folder / "cut.mp4").string();
  run("ffmpeg -v error -y -ss 0.5 -i '" + whole + "' -c copy '" + cut + "'");
  const struct {
    std::string path;
    int frames;  // 0: fewer than the packets, found from the first picture
  } cases[] = {
      {whole, 60},
      {makeClip("vfr.mkv", 30, x264 + "10", "settb=1/1000,setpts='(N*0.04+floor(N/2)*0.08)/TB'"), 30},
      {cut, 0},
  };
  const int32_t order[] = {0, 29, 1, 28, 27, 12, 13, 5, 4, 3, 29, 0, 15, 14, 16};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto source = openClip(c.path);
    if (!source) continue;
    int first = 0;
    if (c.frames == 0) {
      first = numberOn(source->waitForFrame(0, kWait));
      EXPECT_GT(first, 0) << "the cut clip shows its first frame from after the cut";
      EXPECT_EQ(first + source->frameCount(), 60);
    } else {
      EXPECT_EQ(source->frameCount(), c.frames);
    }
    for (int32_t f : order) {
      source->wantClipFrame(f, 3);
      EXPECT_EQ(numberOn(source->waitForFrame(f, kWait)), first + f) << "frame " << f;
    }
  }
}

TEST_F(ClipTest, FrameTimesAndSecondStepsFollowTheClipsOwnTimestamps) {
  auto source = openClip(makeClip("vfr.mp4", 40, "-c:v libx264 -preset ultrafast -g 40",
                                  "settb=1/1000,setpts='(N*0.04+floor(N/2)*0.08)/TB'"));
  ASSERT_TRUE(source);
  for (int32_t n : {0, 1, 2, 7, 39}) EXPECT_NEAR(source->secondsOf(n), n * 0.04 + (n / 2) * 0.08, 1e-3) << n;
  // Frames 0, 1, 2, 3, ... are at 0, 0.04, 0.16, 0.20, ...: one second on from frame 0 is
  // frame 13 (1.00 s), not frame 25.
  source->setupKey(">");
  EXPECT_EQ(source->startFrame(), 13);
  source->setupKey(".");
  source->setupKey(".");
  source->setupKey(",");
  EXPECT_EQ(source->startFrame(), 14);
  EXPECT_EQ(source->setupStatus().rfind("clip frame 14 of 40  1.120 s", 0), 0u) << source->setupStatus();
  // Back from 1.12 s to 0.12 s: the frame on show then is frame 1 (0.04 s).
  source->setupKey("<");
  EXPECT_EQ(source->startFrame(), 1);
  source->setupKey(",");
  source->setupKey(",");
  EXPECT_EQ(source->startFrame(), 0);
  EXPECT_EQ(numberOn(source->waitForFrame(0, kWait)), 0);
}

TEST_F(ClipTest, BackStepsAreServedFromTheCacheAndTheCaptureShowsThemAtOnce) {
  // One group of pictures: every frame not in the cache is a decode from frame 0.
  auto source = openClip(makeClip("long.mp4", 90, "-c:v libx264 -preset ultrafast -bf 3 -g 90"));
  ASSERT_TRUE(source);
  OverlayWindow overlay;
  overlay.width = 256;
  overlay.height = 32;
  rebuildOverlayImages(overlay);

  source->showAnimationFrame(20);  // clip frame 60
  ASSERT_NE(source->waitForFrame(60, kWait), nullptr);
  EXPECT_TRUE(source->hasNewPicture());
  source->capture(overlay);
  EXPECT_EQ(numberShown(overlay), 60);
  EXPECT_EQ(source->shownFrame(), 60);
  EXPECT_FALSE(source->hasNewPicture());
  // The worker fills the frames around it in the background: forward and back.
  ASSERT_NE(source->waitForFrame(63, kWait), nullptr);
  ASSERT_NE(source->waitForFrame(54, kWait), nullptr);
  for (int32_t frame : {19, 18, 19, 20, 21}) {
    source->showAnimationFrame(frame);
    // Already there: no decoding to wait for.
    EXPECT_NE(source->waitForFrame(3 * frame, 0), nullptr) << "animation frame " << frame;
    source->capture(overlay);
    EXPECT_EQ(numberShown(overlay), 3 * frame);
  }
  releaseOverlay(overlay);
}

TEST_F(ClipTest, PastTheClipsEndTheLastFrameStaysOnShow) {
  auto source = openClip(makeClip("short.mp4", 10, "-c:v libx264 -preset ultrafast -g 5"), 4, 3);
  ASSERT_TRUE(source);
  // Animation frames 0 and 1 show clip frames 4 and 7; 10 and beyond do not exist.
  EXPECT_EQ(source->framesWithOwnPicture(), 2);
  EXPECT_EQ(source->frameLabel(1), "clip frame 7  0.280 s");
  EXPECT_EQ(source->frameLabel(2), "past the clip's end: its last frame 9");
  source->showAnimationFrame(5);
  EXPECT_EQ(numberOn(source->waitForFrame(9, kWait)), 9);
  OverlayWindow overlay;
  overlay.sourceX = 32;  // a rectangle moved half off the picture: the rest is grey
  overlay.width = 300;
  overlay.height = 32;
  rebuildOverlayImages(overlay);
  source->capture(overlay);
  EXPECT_EQ(source->shownFrame(), 9);
  // Asked for another frame, the label says which picture is still on show until it comes.
  EXPECT_EQ(source->frameLabel(1), "clip frame 7  0.280 s  (showing 9)");
  // Frame 9 is boxes 0 and 3; with the rectangle 32 pixels in, box 3 lies at 64 .. 87.
  EXPECT_EQ(overlay.displayImage->row(16)[76], 0xFFFFFFFFu);
  EXPECT_EQ(overlay.displayImage->row(16)[12], 0xFF000000u);
  EXPECT_EQ(overlay.displayImage->row(0)[250], kNoVideoColour);
  EXPECT_EQ(overlay.displayImage->row(16)[299], kNoVideoColour);
  releaseOverlay(overlay);
}

// A missing file and one that is no video at all, on every build with a decoder.
TEST(VideoFileSource, AMissingFileAndOneThatIsNoVideoAreRefusedWithAReason) {
  if (!videoFilesSupported()) GTEST_SKIP() << "this build has no video decoder";
  const std::filesystem::path folder = makeFreshDirectory();
  ASSERT_FALSE(folder.empty());
  const std::string text = (folder / "notes.mp4").string();
  std::ofstream(text) << "not a video at all\n";
  const struct {
    std::string path, reason;
  } cases[] = {
      {(folder / "missing.mp4").string(), "No such file"},
      {text, "Not a video file"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(VideoFileSource::open(c.path, 0, 3, why), nullptr) << c.path;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

TEST_F(ClipTest, SoundOnlyAndUndecodableClipsAreRefusedWithAReason) {
  const std::string sound = (folder / "sound.m4a").string();
  run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.3 '" + sound + "'");
  // A clip whose picture data is zeroed: the container reads, the frames do not decode.
  const std::string broken = makeClip("broken.mp4", 20, "-c:v libx264 -preset ultrafast -g 20 -movflags +faststart");
  {
    std::fstream f(broken, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    const size_t mdat = bytes.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    f.seekp(std::streamoff(mdat + 4));
    f << std::string(bytes.size() - mdat - 4, '\0');
  }
  const struct {
    std::string path, reason;
  } cases[] = {
      {sound, "The file holds no video"},
      {broken, "cannot be decoded"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(VideoFileSource::open(c.path, 0, 3, why), nullptr) << c.path;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
  }
}
