/*
 * Checks loadBmp and saveBmp against fixture files, files assembled byte by byte, and copies of a
 * good file damaged in one way per case. The builders place header fields with put32, writeFile
 * puts the bytes into the test's own temporary folder, and loadBmp reads them into an Image that
 * pixelsOf or inkMap makes comparable. The saving tests go the other way and read the result back
 * with loadBmp and with stb_image as a second decoder. Pixels are written as 0xAARRGGBB, top row
 * first, whatever order the file stores them in.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "image_fixture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb_image.h>

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<uint8_t>;

const std::string kFixtures = std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/bmp/";

// A file that cannot be opened gives an empty vector, so the caller has to check the size.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file, as the loops reuse one name and an old tail would lengthen a shorter
// case. The stream closes on return, so the bytes are written out before loadBmp opens the file.
void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Least significant byte first, as BMP stores its numbers: 54 becomes 36 00 00 00 in hex. The
// caller must have sized b to at least at + 4.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A BMP file built by hand: pixels listed top row first as 0xAARRGGBB; a negative height
// stores the rows top-down. Bit-field masks go inside the header, or after a 40-byte one.
struct BmpLayout {
  int width = 0, height = 0, bitsPerPixel = 32;
  // The cases use 0 for plain pixels, 3 for bit fields and 6 for bit fields with alpha. infoSize
  // selects the header version: 40, 108 (version 4) or 124 (version 5).
  uint32_t compression = 0, infoSize = 40;
  std::vector<uint32_t> masks;  // red, green, blue[, alpha]
  std::vector<uint32_t> pixels;
};

Bytes buildBmp(const BmpLayout& s) {
  const int rows = s.height < 0 ? -s.height : s.height;
  // Rows are padded to whole 4-byte words: 2 pixels of 24 bits give (48 + 31) / 32 = 2 words, so 8
  // bytes for 6 bytes of pixels.
  const size_t stride = (size_t(s.width) * s.bitsPerPixel + 31) / 32 * 4;
  // The longer headers already include room for the masks, so just the 40-byte one grows: with
  // three masks its pixels start at 14 + 40 + 12 = 66.
  const size_t maskBytes = s.infoSize == 40 ? 4 * s.masks.size() : 0;
  const size_t offset = 14 + s.infoSize + maskBytes;
  // The zero fill also provides the row padding and the header fields not set below.
  Bytes b(offset + stride * rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, uint32_t(b.size()));
  put32(b, 10, uint32_t(offset));
  put32(b, 14, s.infoSize);
  put32(b, 18, uint32_t(s.width));
  // A negative height is stored in two's complement, so -2 becomes 0xFFFFFFFE.
  put32(b, 22, uint32_t(s.height));
  b[26] = 1;
  b[28] = uint8_t(s.bitsPerPixel);
  put32(b, 30, s.compression);
  // Byte 54 is right in both layouts: it is the end of a 40-byte header and also where the mask
  // fields of the longer ones begin.
  for (size_t i = 0; i < s.masks.size(); ++i) put32(b, 54 + 4 * i, s.masks[i]);
  for (int y = 0; y < rows; ++y) {
    // With two rows stored bottom-up, the top row y = 0 goes to file row 1.
    const int fileRow = s.height < 0 ? y : rows - 1 - y;
    for (int x = 0; x < s.width; ++x) {
      const uint32_t v = s.pixels[size_t(y) * s.width + x];
      const size_t at = offset + fileRow * stride + size_t(x) * (s.bitsPerPixel / 8);
      // Blue, green, red in the file; the top byte of the value is dropped. The 32-bit branch
      // gives the same order with the fourth byte after it.
      if (s.bitsPerPixel == 24) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
        b[at + 2] = uint8_t(v >> 16);
      } else {
        put32(b, at, v);
      }
    }
  }
  return b;
}

std::vector<uint32_t> pixelsOf(const Image* image) {
  std::vector<uint32_t> out;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) out.push_back(getPixel(image, x, y));
  return out;
}

// Gives each test a folder named after it, so tests running side by side do not overwrite one
// another's files.
class Bmp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("rotopix_bmp_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, since one test counts the entries in the
    // folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};
}  // namespace

TEST_F(Bmp, ReadsFilesWrittenByAnotherProgram) {
  // 24-bit, bottom-up, rows padded to 12 bytes.
  ImagePtr rgb = makeImage(3, 2);
  ASSERT_TRUE(loadBmp(rgb.get(), kFixtures + "rgb24_bottom_up.bmp"));
  EXPECT_EQ(pixelsOf(rgb.get()),
            (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF123456}));
  // 32-bit with a version-5 header and an alpha mask: alpha kept, 0 included.
  ImagePtr rgba = makeImage(2, 2);
  ASSERT_TRUE(loadBmp(rgba.get(), kFixtures + "rgba32_v5_bottom_up.bmp"));
  EXPECT_EQ(pixelsOf(rgba.get()), (std::vector<uint32_t>{0x7FFF0000, 0xFF0000FF, 0x0000FF00, 0xC8123456}));
}

TEST_F(Bmp, ReadsTheCommonLayouts) {
  // The three lists share their colours and differ just in the top byte, so a mismatch between
  // them is about alpha alone.
  const std::vector<uint32_t> four = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
  const std::vector<uint32_t> opaque = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
  const std::vector<uint32_t> translucent = {0x80112233, 0x00445566, 0xFF778899, 0x01AABBCC};
  struct Case {
    const char* name;
    BmpLayout layout;
    std::vector<uint32_t> expected;
  };
  // The header decides what the fourth byte means. With three masks or an empty alpha mask it is
  // ignored and pixels are opaque; with an alpha mask it is kept even when it is 0 everywhere.
  // Plain 32-bit files have no such statement, so there the byte counts as alpha if at least one
  // pixel uses it.
  const std::vector<Case> cases = {
      {"24-bit top-down", {2, -2, 24, 0, 40, {}, four}, opaque},
      {"24-bit bottom-up", {2, 2, 24, 0, 40, {}, four}, opaque},
      {"32-bit with the fourth byte 0 everywhere is opaque", {2, -2, 32, 0, 40, {}, four}, opaque},
      {"32-bit with a used fourth byte keeps it as alpha", {2, 2, 32, 0, 40, {}, translucent}, translucent},
      {"bit fields after a short header", {2, 2, 32, 3, 40, {0xFF0000, 0xFF00, 0xFF}, translucent}, opaque},
      {"alpha bit fields after a short header",
       {2, 2, 32, 6, 40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, translucent},
       translucent},
      {"version-4 header with an empty alpha mask", {2, -2, 32, 3, 108, {0xFF0000, 0xFF00, 0xFF, 0}, four}, opaque},
      {"version-5 header with alpha", {2, 2, 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, four}, four},
  };
  for (const Case& c : cases) {
    writeFile(path("case.bmp"), buildBmp(c.layout));
    ImagePtr image = makeImage(2, 2);
    EXPECT_TRUE(loadBmp(image.get(), path("case.bmp"))) << c.name;
    EXPECT_EQ(pixelsOf(image.get()), c.expected) << c.name;
  }
  // Masks in another order: bytes R, G, B, A in memory.
  writeFile(path("rgba.bmp"), buildBmp({1, 1, 32, 3, 108, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x80332211}}));
  ImagePtr one = makeImage(1, 1);
  ASSERT_TRUE(loadBmp(one.get(), path("rgba.bmp")));
  // The stored 0x80332211 has its red in the lowest byte: 0x11 red, 0x22 green and 0x33 blue come
  // out as 0x80112233.
  EXPECT_EQ(getPixel(one.get(), 0, 0), 0x80112233u);
}

namespace {
// A palette bitmap built by hand: 40-byte header, the palette, then the stored data as given.
Bytes palettedBmp(int width, int height, int bitsPerPixel, uint32_t compression, const std::vector<uint32_t>& palette,
                  const Bytes& data) {
  // Three colours put the data at 14 + 40 + 12 = 66. The data is appended as it is, so the caller
  // supplies row order, padding and run codes.
  const size_t offset = 14 + 40 + 4 * palette.size();
  Bytes b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 10, uint32_t(offset));
  put32(b, 14, 40);
  put32(b, 18, uint32_t(width));
  put32(b, 22, uint32_t(height));
  b[26] = 1;
  b[28] = uint8_t(bitsPerPixel);
  put32(b, 30, compression);
  // The number of colours stored, which lets a case have fewer than its bit depth could address.
  put32(b, 46, uint32_t(palette.size()));
  // The fourth byte of a palette entry is written as 0, yet the pixels are expected to load
  // opaque.
  for (size_t i = 0; i < palette.size(); ++i) put32(b, 54 + 4 * i, palette[i] & 0xFFFFFF);
  b.insert(b.end(), data.begin(), data.end());
  put32(b, 2, uint32_t(b.size()));
  return b;
}

// The 5 x 4 picture the other program's files hold: red 50 x, green 60 y, blue 100.
std::vector<uint32_t> gradient() {
  // The last pixel, x = 4 and y = 3, is red 200, green 180, blue 100, or 0xFFC8B464.
  std::vector<uint32_t> out;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) out.push_back(0xFF000000u | uint32_t(50 * x) << 16 | uint32_t(60 * y) << 8 | 100);
  return out;
}
}  // namespace

// Files another program wrote in the older and smaller layouts read as the picture they hold.
TEST_F(Bmp, ReadsPalettesRunLengthsSixteenBitsAndTheOldestHeader) {
  struct Case {
    const char* file;
    int tolerance;  // per channel: 16-bit pixels keep 5 or 6 bits of each, cut by the writer
  };
  // Five bits step by 8: blue 100 is stored as 12 and comes back as 96, or as 99 if the top bits
  // are repeated below, both within the tolerance. Palette files hold full bytes and must match
  // exactly.
  for (const Case& c : {Case{"pal8_bottom_up.bmp", 0}, Case{"rle8.bmp", 0}, Case{"os2_core_pal8.bmp", 0},
                        Case{"rgb565_bit_fields.bmp", 8}, Case{"rgb555_bit_fields.bmp", 8}}) {
    ImagePtr image = makeImage(5, 4);
    ASSERT_TRUE(loadBmp(image.get(), kFixtures + c.file)) << c.file;
    const std::vector<uint32_t> got = pixelsOf(image.get()), want = gradient();
    for (size_t i = 0; i < want.size(); ++i) {
      // Alpha gets no tolerance: none of these layouts may yield a translucent pixel.
      EXPECT_EQ(got[i] >> 24, 0xFFu) << c.file << " pixel " << i;
      for (int shift : {16, 8, 0})
        EXPECT_LE(std::abs(int((got[i] >> shift) & 0xFF) - int((want[i] >> shift) & 0xFF)), c.tolerance)
            << c.file << " pixel " << i << std::hex << " " << got[i] << " for " << want[i];
    }
  }
  ImagePtr mono = makeImage(4, 2);
  ASSERT_TRUE(loadBmp(mono.get(), kFixtures + "mono_1bit.bmp"));
  // inkMap marks pixels of the given colour with #, so exactly two pixels are white: the second of
  // the top row and the last of the bottom row.
  EXPECT_EQ(inkMap(mono.get(), 0xFFFFFFFF), ".#..\n...#\n");
}

TEST_F(Bmp, ReadsHandMadePalettesAndRunLengths) {
  // The colour `before` is not in the palette, so a pixel the decoder skipped can be told from one
  // it painted.
  const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, before = 0xFF445566;
  const std::vector<uint32_t> palette = {red, green, blue};
  struct Case {
    const char* name;
    Bytes file;
    int width, height;
    std::vector<uint32_t> expected;
  };
  // In 4-bit data the high half of a byte is the left pixel: 0x01, 0x20 holds 0, 1, 2 and an
  // unused half, then two bytes of padding. In the second case index 7 lies past the three colours
  // and becomes black.
  const std::vector<Case> cases = {
      {"4-bit top-down",
       palettedBmp(3, -2, 4, 0, palette, {0x01, 0x20, 0, 0, 0x22, 0x10, 0, 0}),
       3, 2, {red, green, blue, blue, blue, green}},
      {"an index past the palette is black",
       palettedBmp(2, 1, 8, 0, palette, {7, 1, 0, 0}), 2, 1, {0xFF000000, green}},
      // Bottom row: a run of 1, 2, 1, 2, then 2, 0, 1 written out (padded to a word), end of
      // line; top row: moved 3 to the right, a run of two 0s, end of picture. Skipped
      // pixels keep what the Image held.
      {"run-length 4",
       palettedBmp(7, 2, 4, 2, palette, {4, 0x12, 0, 3, 0x20, 0x10, 0, 0, 0, 2, 3, 0, 2, 0x00, 0, 1}),
       7, 2, {before, before, before, red, red, before, before, green, blue, green, blue, blue, red, green}},
      // Bottom row: a run of two 1s, then a jump one right and one up; there, 2, 0, 1 written
      // out (cut at the right edge, padded to a word), end of picture.
      {"run-length 8 with a jump to the next row and a literal of odd length",
       palettedBmp(4, 2, 8, 1, palette, {2, 1, 0, 2, 1, 1, 0, 3, 2, 0, 1, 0, 0, 1}),
       4, 2, {before, before, before, blue, green, green, before, before}},
  };
  for (const Case& c : cases) {
    writeFile(path("case.bmp"), c.file);
    ImagePtr image = makeImage(c.width, c.height, before);
    EXPECT_TRUE(loadBmp(image.get(), path("case.bmp"))) << c.name;
    EXPECT_EQ(pixelsOf(image.get()), c.expected) << c.name;
  }
  // A run far longer than the picture, and a jump far past it, touch nothing outside.
  writeFile(path("long.bmp"), palettedBmp(2, 1, 8, 1, palette, {255, 1, 0, 2, 255, 255, 255, 2, 0, 1}));
  // The green run of 255 is cut to the two pixels there are. The jump then goes 255 right and 255
  // up, so the blue run after it lies wholly outside; blue in the result would mean the position
  // had wrapped.
  ImagePtr image = makeImage(2, 1, before);
  EXPECT_TRUE(loadBmp(image.get(), path("long.bmp")));
  EXPECT_EQ(pixelsOf(image.get()), (std::vector<uint32_t>{green, green}));
}

TEST_F(Bmp, PicturePlacedTopLeftAndCropped) {
  ImagePtr small = makeImage(2, 1);
  ASSERT_TRUE(loadBmp(small.get(), kFixtures + "rgb24_bottom_up.bmp"));
  // The file is stored bottom-up, but cropping counts from the top left of the picture: its top
  // row survives.
  EXPECT_EQ(pixelsOf(small.get()), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}));

  ImagePtr large = makeImage(4, 3);
  ASSERT_TRUE(loadBmp(large.get(), kFixtures + "rgb24_bottom_up.bmp"));
  // The picture fills 3 x 2 of the 4 x 3 pixels; the right column and the bottom row hold the key
  // colour.
  EXPECT_EQ(pixelsOf(large.get()), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, kKeyColour,
                                                         0xFFFFFFFF, 0xFF000000, 0xFF123456, kKeyColour,
                                                         kKeyColour, kKeyColour, kKeyColour, kKeyColour}));
}

TEST_F(Bmp, DamagedOrMissingFilesLeaveTheImageUnchanged) {
  const Bytes good = readFile(kFixtures + "rgb24_bottom_up.bmp");
  // 14 + 40 bytes of headers and two rows of 12. The damages below write at fixed offsets and rely
  // on this layout.
  ASSERT_EQ(good.size(), 78u);
  struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
  };
  // Offsets used here: 10 where the pixels start, 14 header size, 18 width, 22 height, 28 bits per
  // pixel, 30 compression, 46 number of colours. The most negative height is a case of its own
  // because an int cannot hold its negation.
  const std::vector<Damage> damages = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"only the file header", [](Bytes& b) { b.resize(14); }},
      {"pixels cut short", [](Bytes& b) { b.resize(b.size() - 4); }},
      {"wrong signature", [](Bytes& b) { b[0] = 'X'; }},
      {"zero width", [](Bytes& b) { put32(b, 18, 0); }},
      {"negative width", [](Bytes& b) { put32(b, 18, uint32_t(-3)); }},
      {"zero height", [](Bytes& b) { put32(b, 22, 0); }},
      {"most negative height", [](Bytes& b) { put32(b, 22, uint32_t(INT_MIN)); }},
      {"huge width", [](Bytes& b) { put32(b, 18, 0x7FFFFFFF); }},
      {"huge height", [](Bytes& b) { put32(b, 22, 0x7FFFFFFF); }},
      {"huge width and height", [](Bytes& b) {
         put32(b, 18, 0x7FFFFFFF);
         // Read as signed this is -2147483647, a top-down height that can be negated, so here it
         // is the sheer size that has to be refused.
         put32(b, 22, 0x80000001);
       }},
      {"8 bits per pixel", [](Bytes& b) { b[28] = 8; }},
      {"16 bits per pixel with too few rows", [](Bytes& b) {
         // Three 16-bit pixels pad to 8 bytes a row, so four rows need 32 bytes where the file has
         // 24.
         b[28] = 16;
         put32(b, 22, 4);
       }},
      {"run-length compression of 24 bits", [](Bytes& b) { put32(b, 30, 1); }},
      {"run-length compression stored top-down", [](Bytes& b) {
         b[28] = 8;
         put32(b, 30, 1);
         put32(b, 22, uint32_t(-2));
         put32(b, 46, 1);
       }},
      {"a palette that leaves no room for one colour", [](Bytes& b) {
         // The palette would start at byte 54, which is also where the pixels start, so its single
         // 4-byte colour does not fit between.
         b[28] = 8;
         put32(b, 46, 1);
       }},
      {"pixel offset past the end", [](Bytes& b) { put32(b, 10, 0xFFFFFFF0); }},
      {"pixel offset inside the header", [](Bytes& b) { put32(b, 10, 20); }},
      {"old core header", [](Bytes& b) { put32(b, 14, 12); }},
      {"absurd header size", [](Bytes& b) { put32(b, 14, 0x80000000); }},
      {"bit fields without masks", [](Bytes& b) {
         // The masks would need 12 bytes after the header, but the pixels start right there at 54.
         // Width 1 keeps the pixel data itself long enough: two rows of 4 bytes.
         b[28] = 32;
         put32(b, 30, 3);
         put32(b, 18, 1);
       }},
  };
  for (const Damage& d : damages) {
    // Works on a fresh copy, so damages do not add up.
    Bytes bytes = good;
    d.apply(bytes);
    writeFile(path("damaged.bmp"), bytes);
    ImagePtr image = makeImage(3, 2, 0xFF445566);
    EXPECT_FALSE(loadBmp(image.get(), path("damaged.bmp"))) << d.name;
    // Every pixel must still have the fill colour. In the case cut short, the bottom row is
    // complete and stored first, so writing rows before checking the length would show here.
    EXPECT_EQ(inkMap(image.get(), 0xFF445566), "###\n###\n") << d.name;
  }
  // Writers often leave out the last row's padding; the pixels are all there.
  Bytes unpadded = good;
  // Each row is 9 bytes of pixels and 3 of padding, so 75 bytes still hold them all.
  unpadded.resize(good.size() - 3);
  writeFile(path("unpadded.bmp"), unpadded);
  ImagePtr image = makeImage(3, 2);
  EXPECT_TRUE(loadBmp(image.get(), path("unpadded.bmp")));
  // The top row is stored last, so this pixel comes from the very row that lost its padding.
  EXPECT_EQ(getPixel(image.get(), 0, 0), 0xFFFF0000u);

  ImagePtr untouched = makeImage(3, 2, 0xFF445566);
  EXPECT_FALSE(loadBmp(untouched.get(), path("missing.bmp")));
  // A folder can be opened like a file on some systems and fails first when read, so it is tried
  // separately from a missing name.
  EXPECT_FALSE(loadBmp(untouched.get(), dir.string()));
  EXPECT_FALSE(loadBmp(nullptr, kFixtures + "rgb24_bottom_up.bmp"));
  EXPECT_EQ(inkMap(untouched.get(), 0xFF445566), "###\n###\n");
}

TEST_F(Bmp, SavedPicturesComeBackExactlyWithAlpha) {
  ImagePtr picture = makeImage(5, 3, kBlankPixel);
  setPixel(picture.get(), 0, 0, 0xFF000000);
  setPixel(picture.get(), 4, 0, 0x80FF8040);
  setPixel(picture.get(), 2, 1, kKeyColour);
  // Four different bytes, so two swapped channels cannot go unnoticed. The pixels before it cover
  // opaque black, half-transparent paint and the key colour, which must be saved like the others.
  setPixel(picture.get(), 1, 2, 0x01020304);
  ASSERT_TRUE(saveBmp(picture.get(), path("out.bmp")));
  ImagePtr back = makeImage(5, 3, 0);
  ASSERT_TRUE(loadBmp(back.get(), path("out.bmp")));
  EXPECT_TRUE(sameImage(back.get(), picture.get()));

  // All alpha 0 stays 0: the file says the fourth byte is alpha.
  ImagePtr blank = makeImage(2, 2, kBlankPixel);
  ASSERT_TRUE(saveBmp(blank.get(), path("out.bmp")));
  ImagePtr blankBack = makeImage(2, 2, 0);
  ASSERT_TRUE(loadBmp(blankBack.get(), path("out.bmp")));
  EXPECT_EQ(inkMap(blankBack.get(), kBlankPixel), "##\n##\n");

  // Another decoder reads the same colours and alpha.
  int w = 0, h = 0, channels = 0;
  ASSERT_TRUE(saveBmp(picture.get(), path("out.bmp")));
  // The last argument asks for four channels, so the result has four bytes per pixel whatever the
  // file holds.
  stbi_uc* rgba = stbi_load(path("out.bmp").c_str(), &w, &h, &channels, 4);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const stbi_uc* p = rgba + 4 * (y * 5 + x);
      // stb_image gives bytes in the order red, green, blue, alpha; they are put together as
      // 0xAARRGGBB. Pixel (4, 0) arrives as FF 80 40 80 and becomes 0x80FF8040.
      EXPECT_EQ(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], getPixel(picture.get(), x, y));
    }
  stbi_image_free(rgba);
}

TEST_F(Bmp, SavingReplacesWholeFilesOrNothing) {
  ImagePtr first = makeImage(4, 4, 0xFF00FF00);
  ImagePtr second = makeImage(2, 1, 0xFF0000FF);
  ASSERT_TRUE(saveBmp(first.get(), path("out.bmp")));
  ASSERT_TRUE(saveBmp(second.get(), path("out.bmp")));
  // File header, 108-byte header and two 4-byte pixels. The first picture took 14 + 108 + 64
  // bytes, so any tail of it left behind would show in the size.
  EXPECT_EQ(fs::file_size(path("out.bmp")), 14u + 108u + 8u);
  // A single entry means that saving twice left no helper file beside the picture.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  EXPECT_FALSE(saveBmp(first.get(), path("no/such/folder/out.bmp")));
  EXPECT_FALSE(saveBmp(nullptr, path("null.bmp")));
  EXPECT_FALSE(saveBmp(first.get(), ""));
  // Still one entry: the failed saves created neither the missing folders nor an empty null.bmp.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}
