// The small rules of the command line: frame timing, name order, patterns, composition, options.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/export_options.h"
#include "cli/flatten_frame.h"
#include "cli/frame_timing.h"
#include "cli/import_command.h"
#include "cli/json_value.h"

namespace {

// A single frame's length is seldom a whole number of units: at 7 fps and 100 units a second it is
// 14.29. Rounding each frame alone would give 240 * 14 = 3360, while the animation lasts 3429. So
// a duration has to depend on the frame's index, with some frames a unit longer, and the sum is
// checked as well as each frame.
TEST(FrameTiming, DurationsAddUpToTheAnimationsLengthAndStayWithinOneUnit) {
  for (double fps : {12.0, 10.0, 24.0, 7.0, 50.0, 0.1, 29.97}) {
    for (int units : {100, 1000}) {
      long long total = 0;
      const double nominal = units / fps;
      for (int i = 0; i < 240; ++i) {
        const int d = frameDuration(i, fps, units);
        EXPECT_LE(std::fabs(d - nominal), 1.0) << fps << " fps, frame " << i;
        total += d;
      }
      EXPECT_EQ(total, std::llround(240 * units / fps)) << fps << " fps";
    }
  }
}

TEST(ImportNames, NumbersSortByValueAndPatternsNeedOneNumber) {
  EXPECT_TRUE(naturalLess("walk0_2.png", "walk0_10.png"));
  EXPECT_FALSE(naturalLess("walk0_10.png", "walk0_2.png"));
  EXPECT_TRUE(naturalLess("a9.png", "b1.png"));
  EXPECT_TRUE(naturalLess("f007.png", "f10.png"));
  // The two names have equal value and differ only in a leading zero. Exactly one order must hold:
  // if neither did, sorting would treat two different files as equal.
  EXPECT_TRUE(naturalLess("f1.png", "f01.png") != naturalLess("f01.png", "f1.png"));  // a strict order

  // An empty path means the pattern is refused: the wrong conversion, two numbers, no number, a
  // lone % at the end, or a width of 012 even though it holds just one number.
  const struct {
    const char* pattern;
    int number;
    const char* path;
  } cases[] = {
      {"walk_%03d.png", 7, "walk_007.png"}, {"%d.png", 12, "12.png"},     {"a%4d.png", 3, "a   3.png"},
      {"100%%_%d.png", 1, "100%_1.png"},    {"%s.png", 1, ""},            {"%d_%d.png", 1, ""},
      {"plain.png", 1, ""},                 {"trail%", 1, ""},            {"%012d.png", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(patternPath(c.pattern, c.number), c.path) << c.pattern;
}

TEST(Flatten, LayerZeroIsOnTopAndOpaquePaintKeepsItsExactColour) {
  Image* top = createImage(3, 1, kBlankPixel);
  Image* bottom = createImage(3, 1, kBlankPixel);
  top->row(0)[0] = 0xFFFF0000;     // opaque red over blue
  bottom->row(0)[0] = 0xFF0000FF;
  // Alpha 0x80 is 128 of 255, so white over black gives 128, or 0x80, in each channel, and the
  // opaque layer beneath makes the result opaque.
  top->row(0)[1] = 0x80FFFFFF;     // half-white over opaque black
  bottom->row(0)[1] = 0xFF000000;
  bottom->row(0)[2] = 0xFF00FF00;  // nothing over green
  Image* flat = flattenFrame({top, bottom});
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->row(0)[0], 0xFFFF0000u);
  EXPECT_EQ(flat->row(0)[1], 0xFF808080u);
  EXPECT_EQ(flat->row(0)[2], 0xFF00FF00u);
  // Each pixel becomes a 3 x 3 block, so column 5 of row 2 comes from column 5 / 3 = 1 of row 0,
  // the grey one.
  Image* big = scaleImage(flat, 3);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->width, 9);
  EXPECT_EQ(big->row(2)[5], 0xFF808080u);
  for (Image* i : {top, bottom, flat, big}) destroyImage(i);
}

TEST(ExportOptions, TheFormatFollowsTheOutputUnlessGiven) {
  const struct {
    std::vector<std::string> words;
    ExportFormat format;
  } cases[] = {
      {{"p.rsc", "a.GIF"}, ExportFormat::Gif},
      {{"p.rsc", "a.png", "--sheet"}, ExportFormat::Sheet},
      {{"p.rsc", "a.png"}, ExportFormat::Png},
      {{"p.rsc", "out"}, ExportFormat::Folder},
      {{"p.rsc", "out", "--format", "gif"}, ExportFormat::Gif},
      {{"p.rsc", "out", "--sheet"}, ExportFormat::Sheet},
  };
  // An explicit --format or --sheet wins over the name; otherwise the extension decides in either
  // letter case, and a name without one means a folder.
  for (const auto& c : cases) {
    ExportOptions options;
    std::string why;
    ASSERT_TRUE(parseExportArguments(c.words, options, why)) << why;
    EXPECT_EQ(options.format, c.format) << c.words[1];
  }
  ExportOptions options;
  std::string why;
  ASSERT_TRUE(parseExportArguments({"p.rsc", "o", "--frames", "3-"}, options, why));
  // Parsing cannot know where "3-" ends, so this second step closes the range with the frame
  // count: 10 frames counted from 0 end at 9.
  EXPECT_TRUE(resolveFrameRange(options, 10, why));
  EXPECT_EQ(options.firstFrame, 3);
  EXPECT_EQ(options.lastFrame, 9);
  for (const char* bad : {"5-2", "-3", "a-b", "1-2-3", ""}) {
    ExportOptions o;
    EXPECT_FALSE(parseExportArguments({"p.rsc", "o", "--frames", bad}, o, why)) << bad;
  }
}

TEST(Json, ReadsWhatSheetsHoldInOrderAndRefusesTheRest) {
  JsonValue v;
  std::string why;
  ASSERT_TRUE(parseJson(R"( {"frames": {"b\u00e9": {"w": 12, "ok": true}, "a": [1, -2.5e1, null]}} )", v, why)) << why;
  const JsonValue* frames = v.member("frames");
  ASSERT_NE(frames, nullptr);
  // Keys and items run in parallel: the value of keys[i] is items[i].
  ASSERT_EQ(frames->keys.size(), 2u);
  EXPECT_EQ(frames->keys[0], "b\xc3\xa9");  // the file's order, not sorted
  EXPECT_EQ(frames->items[0].member("w")->number, 12);
  EXPECT_EQ(frames->items[1].items[1].number, -25);
  // The last entry is balanced, but its 100 nested arrays go deeper than the parser accepts. "[1]
  // 2" fails because text follows a complete value.
  for (const std::string& bad : std::vector<std::string>{"", "{", "{\"a\" 1}", "[1,]", "{\"a\": tru}", "\"cut", "[1] 2", "\"\\q\"",
                                std::string(100, '[') + std::string(100, ']')}) {
    JsonValue out;
    EXPECT_FALSE(parseJson(bad, out, why)) << bad;
  }
}

}  // namespace
