#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <cstring>

#include "clip_fixture.h"
#include "overlay/clip_file_tags.h"
#include "overlay/picture_orientation.h"
#include "overlay/yuv_colours.h"

namespace {

// Eight flat bars, 16 pixels wide (chroma pairs never straddle two), in RGB before the
// clip's own conversion to YCbCr, then stored losslessly.
const char* kBars =
    "color=c=black:s=128x32,format=rgb24,drawbox=x=0:w=16:c=red:t=fill,drawbox=x=16:w=16:c=lime:t=fill,"
    "drawbox=x=32:w=16:c=blue:t=fill,drawbox=x=48:w=16:c=white:t=fill,drawbox=x=64:w=16:c=yellow:t=fill,"
    "drawbox=x=80:w=16:c=cyan:t=fill,drawbox=x=96:w=16:c=magenta:t=fill,drawbox=x=112:w=16:c=0x808080:t=fill";

struct ColourCase;

class ClipColoursTest : public ClipTest {
 protected:
  std::string makeBars(const ColourCase& c);
  // The clip's first frame as rotopix decodes it.
  Picture decoded(const std::string& path) {
    std::string why;
    auto decoder = openVideoDecoder(path, why);
    EXPECT_TRUE(decoder) << why;
    Picture picture;
    int64_t pts = 0;
    if (decoder && decoder->nextFrame(pts)) {
      EXPECT_TRUE(decoder->convertFrame(picture));
    }
    return picture;
  }
  // The bytes ffmpeg itself writes for the clip's first frame in a pixel format.
  std::string ffmpegFrame(const std::string& path, const std::string& format, const std::string& options = "") {
    const std::string out = (folder / ("frame." + format)).string();
    run("ffmpeg -v error -y " + options + " -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt " + format + " '" +
        out + "'");
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The largest difference of any channel of any pixel from ffmpeg's RGB of the same frame.
  static int largestDifference(const Picture& picture, const std::string& rgb) {
    if (rgb.size() != picture.pixels.size() * 3) return 1000;
    int worst = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i)
      for (int c = 0; c < 3; ++c) {
        const int ours = int(picture.pixels[i] >> (16 - 8 * c) & 0xFF);
        worst = std::max(worst, std::abs(ours - int(uint8_t(rgb[i * 3 + size_t(c)]))));
      }
    return worst;
  }
};

const struct ColourCase {
  const char* name;
  const char* conversion;  // how the clip's YCbCr was made from RGB
  const char* tags;        // what the clip says of it
  YuvColours colours;      // what the Windows build's own conversion takes it as
} kColourCases[] = {
    {"bt709 limited", "out_color_matrix=bt709:out_range=tv",
     "-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv", {YuvMatrix::Bt709, false}},
    {"bt709 full", "out_color_matrix=bt709:out_range=pc", "-colorspace bt709 -color_range pc",
     {YuvMatrix::Bt709, true}},
    {"bt2020 limited", "out_color_matrix=bt2020:out_range=tv", "-colorspace bt2020nc -color_range tv",
     {YuvMatrix::Bt2020, false}},
    {"bt601 full", "out_color_matrix=bt601:out_range=pc", "-colorspace bt470bg -color_range pc",
     {YuvMatrix::Bt601, true}},
    // No tags at all: taken as BT.601 limited, as ffmpeg takes it.
    {"untagged", "out_color_matrix=bt601:out_range=tv", "", {YuvMatrix::Bt601, false}},
};

std::string ClipColoursTest::makeBars(const ColourCase& c) {
  const std::string path = (folder / "bars.mkv").string();
  run(std::string("ffmpeg -v error -y -f lavfi -i \"") + kBars + ",scale=" + c.conversion +
      ",format=yuv420p\" -frames:v 1 " + c.tags + " -c:v libx264 -qp 0 '" + path + "'");
  return path;
}

}  // namespace

TEST_F(ClipColoursTest, FramesHaveTheColoursFfmpegGivesThem) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.name);
    const std::string clip = makeBars(c);
    const Picture ours = decoded(clip);
    ASSERT_EQ(ours.width, 128);
    EXPECT_LE(largestDifference(ours, ffmpegFrame(clip, "rgb24")), 2);
  }
}

// The Windows decoder converts the system decoder's NV12 itself: the same arithmetic on the
// same samples (the clip's own, unconverted) must give ffmpeg's colours too.
TEST_F(ClipColoursTest, OwnConversionOfNv12MatchesFfmpeg) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.name);
    const std::string clip = makeBars(c);
    // The encoder stores full-range samples as yuvj420p: asked for that, ffmpeg leaves them be.
    const std::string yuv = ffmpegFrame(clip, c.colours.fullRange ? "yuvj420p" : "yuv420p");
    ASSERT_EQ(yuv.size(), size_t(128 * 32 * 3 / 2));
    const YuvFactors factors = yuvFactorsFor(c.colours);
    Picture ours{128, 32, std::vector<uint32_t>(128 * 32)};
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 128; ++x) {
        const size_t chroma = size_t(128 * 32 + (y / 2) * 64 + x / 2);
        ours.pixels[size_t(y * 128 + x)] = yuvToRgb(factors, uint8_t(yuv[size_t(y * 128 + x)]), uint8_t(yuv[chroma]),
                                                    uint8_t(yuv[chroma + 64 * 16]));
      }
    EXPECT_LE(largestDifference(ours, ffmpegFrame(clip, "rgb24")), 2);
  }
}

// A clip's display matrix (a phone clip stores its picture sideways) turns the picture before
// anything else sees it, as ffmpeg turns it.
TEST_F(ClipColoursTest, PicturesAreTurnedByTheirDisplayMatrix) {
  const std::string plain = (folder / "plain.mp4").string();
  run("ffmpeg -v error -y -f lavfi -i testsrc2=size=64x32:rate=25 -frames:v 1 -c:v libx264 -qp 0 -pix_fmt yuv444p '" +
      plain + "'");
  std::ifstream in(plain, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  const size_t tkhd = bytes.find("tkhd");
  ASSERT_NE(tkhd, std::string::npos);
  ASSERT_EQ(bytes[tkhd + 4], 0) << "a version 0 track header";
  const struct {
    const char* name;
    int32_t a, b, c, d;   // the stored matrix's turning part
    const char* ffmpeg;  // how ffmpeg is asked for the same picture
    int width, height;
  } cases[] = {
      {"90", 0, 1, -1, 0, "", 32, 64},
      {"180", -1, 0, 0, -1, "", 64, 32},
      {"270", 0, -1, 1, 0, "", 32, 64},
      {"mirrored", -1, 0, 0, 1, "-noautorotate -vf hflip", 64, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string turned = bytes;
    const int32_t matrix[9] = {c.a << 16, c.b << 16, 0, c.c << 16, c.d << 16, 0, 0, 0, 1 << 30};
    for (int i = 0; i < 9; ++i)
      for (int k = 0; k < 4; ++k) turned[tkhd + 44 + size_t(4 * i + k)] = char(uint32_t(matrix[i]) >> (24 - 8 * k));
    const std::string path = (folder / (std::string("turned_") + c.name + ".mp4")).string();
    std::ofstream(path, std::ios::binary) << turned;
    const Picture ours = decoded(path);
    EXPECT_EQ(ours.width, c.width);
    EXPECT_EQ(ours.height, c.height);
    std::string options = c.ffmpeg;
    std::string filter;
    if (const size_t vf = options.find(" -vf "); vf != std::string::npos) {
      filter = options.substr(vf);
      options = options.substr(0, vf);
    }
    const std::string out = (folder / "turned.rgb").string();
    run("ffmpeg -v error -y " + options + " -i '" + path + "'" + filter + " -frames:v 1 -f rawvideo -pix_fmt rgb24 '" +
        out + "'");
    std::ifstream frame(out, std::ios::binary);
    EXPECT_LE(largestDifference(ours, std::string(std::istreambuf_iterator<char>(frame), {})), 2);
  }
}

TEST(PictureOrientation, MatricesThatAreNoQuarterTurnAreTakenAsUpright) {
  const int32_t one = 1 << 16;
  const int32_t slanted[9] = {46341, 46341, 0, -46341, 46341, 0, 0, 0, 1 << 30};  // 45 degrees
  const int32_t scaled[9] = {2 * one, 0, 0, 0, 2 * one, 0, 0, 0, 1 << 30};
  EXPECT_TRUE(orientationFromDisplayMatrix(slanted).upright());
  EXPECT_TRUE(orientationFromDisplayMatrix(scaled).upright());
  const int32_t quarter[9] = {0, one, 0, -one, 0, 0, 0, 0, 1 << 30};
  const PictureOrientation turned = orientationFromDisplayMatrix(quarter);
  EXPECT_TRUE(turned.turnsSideways());
  // A 2 x 1 picture turned clockwise: its left pixel on top.
  Picture wide{2, 1, {0xFF000001u, 0xFF000002u}}, tall;
  orientPicture(wide, turned, tall);
  EXPECT_EQ(tall.width, 1);
  EXPECT_EQ(tall.height, 2);
  EXPECT_EQ(tall.pixels, (std::vector<uint32_t>{0xFF000001u, 0xFF000002u}));
}

// The same on every build, without ffmpeg at hand (Windows under wine): a BT.709 clip checked
// in beside the tests (the bars above, stored losslessly), against the colours ffmpeg gives
// its first frame.
TEST(ShippedClip, ABt709ClipHasFfmpegsColours) {
  if (!videoFilesSupported()) GTEST_SKIP() << "this build has no video decoder";
  std::string why;
  auto decoder = openVideoDecoder(std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/video/bt709_bars.mp4", why);
  ASSERT_TRUE(decoder) << why;
  Picture picture;
  int64_t pts = 0;
  ASSERT_TRUE(decoder->nextFrame(pts));
  ASSERT_TRUE(decoder->convertFrame(picture));
  ASSERT_EQ(picture.width, 128);
  const uint32_t ffmpegs[8] = {0xFE0000, 0x00FE00, 0x0000FE, 0xFFFFFF, 0xFDFD00, 0x00FDFE, 0xFD00FD, 0x808080};
  for (int bar = 0; bar < 8; ++bar) {
    const uint32_t ours = picture.pixels[size_t(16 * 128 + 16 * bar + 8)];
    for (int c = 0; c < 3; ++c)
      EXPECT_LE(std::abs(int(ours >> (8 * c) & 0xFF) - int(ffmpegs[bar] >> (8 * c) & 0xFF)), 2)
          << "bar " << bar << ": " << std::hex << ours;
  }
}

// The Windows build reads the colour box and the display matrix of an MP4 itself where the
// system's decoder does not report them.
TEST_F(ClipColoursTest, ColourBoxAndDisplayMatrixAreReadFromTheFile) {
  std::ifstream shipped(std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/video/bt709_bars.mp4", std::ios::binary);
  ClipFileTags tags = readClipFileTags(shipped);
  EXPECT_TRUE(tags.haveColours);
  EXPECT_EQ(tags.colours.matrix, YuvMatrix::Bt709);
  EXPECT_FALSE(tags.colours.fullRange);
  EXPECT_TRUE(tags.orientation.upright());

  const std::string turned = (folder / "turned.mp4").string();
  run("ffmpeg -v error -y -f lavfi -i testsrc2=size=64x32 -frames:v 1 -vf scale=out_color_matrix=bt2020:out_range=pc "
      "-colorspace bt2020nc -color_primaries bt2020 -color_trc bt2020-10 -color_range pc -c:v libx264 '" + turned + "'");
  std::string bytes;
  {
    std::ifstream in(turned, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t tkhd = bytes.find("tkhd");
  ASSERT_NE(tkhd, std::string::npos);
  const unsigned char quarter[8] = {0, 0, 0, 0, 0, 1, 0, 0};  // a = 0, b = 1 (16.16)
  const unsigned char minusOne[4] = {0xFF, 0xFF, 0, 0};       // c = -1
  std::memcpy(bytes.data() + tkhd + 44, quarter, 8);
  std::memcpy(bytes.data() + tkhd + 44 + 12, minusOne, 4);
  std::memset(bytes.data() + tkhd + 44 + 16, 0, 4);  // d = 0
  std::istringstream file(bytes);
  tags = readClipFileTags(file);
  EXPECT_TRUE(tags.haveColours);
  EXPECT_EQ(tags.colours.matrix, YuvMatrix::Bt2020);
  EXPECT_TRUE(tags.colours.fullRange);
  EXPECT_TRUE(tags.orientation.turnsSideways());

  std::istringstream nonsense(std::string(5000, '\xFF'));
  tags = readClipFileTags(nonsense);
  EXPECT_FALSE(tags.haveColours);
  EXPECT_TRUE(tags.orientation.upright());
}
