/*
 * Checks how comma- and line-separated items are read from text or a file, and how records are
 * written so that they read back. A reader is opened once and then consumed item by item, so the
 * order of the read calls in each test must follow the order of the input. The caller picks the
 * type at each read; nothing in the text declares it. The writer gathers records in its `out`
 * string, which is either read back directly or saved to a file in the test's own folder.
 */
#include "storage/text_items.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

TEST(TextItems, ReadsMixedItemsAcrossSeparators) {
  const std::string text = "  12,\t-3 , 4.5\r\n\"a, b\",plain text  ,\"x\"junk,7\n8";
  ItemReader r;
  openItemText(r, text);
  EXPECT_EQ(readIntItem(r), 12);
  EXPECT_EQ(readIntItem(r), -3);
  EXPECT_DOUBLE_EQ(readNumberItem(r), 4.5);
  EXPECT_EQ(readTextItem(r), "a, b");
  EXPECT_EQ(readTextItem(r), "plain text  ");  // unquoted keeps inner and trailing spaces
  EXPECT_EQ(readTextItem(r), "x");             // text after a closing quote is dropped
  EXPECT_EQ(readIntItem(r), 7);
  EXPECT_FALSE(itemsAtEnd(r));
  EXPECT_EQ(readIntItem(r), 8);
  EXPECT_TRUE(itemsAtEnd(r));
  // Past the end: 0 and empty text, as often as asked.
  EXPECT_EQ(readIntItem(r), 0);
  EXPECT_EQ(readTextItem(r), "");
  EXPECT_DOUBLE_EQ(readNumberItem(r), 0.0);
}

TEST(TextItems, NumericItemEndsAtBlankAndNonNumbersReadAsZero) {
  // Eleven comma-separated fields give twelve values, because the blank in "12 34" ends a number
  // just as a comma does. "5x" keeps its leading 5, while "0x10" stops at the x and gives 0.
  const std::string text = "12 34,abc,5x,0x10,inf,nan,-,.5,1e3,2.5e-1,+7";
  ItemReader r;
  openItemText(r, text);
  std::vector<double> got;
  while (!itemsAtEnd(r)) got.push_back(readNumberItem(r));
  const std::vector<double> want = {12, 34, 0, 5, 0, 0, 0, 0, 0.5, 1000, 0.25, 7};
  EXPECT_EQ(got, want);
}

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2. The exponents of 999 lie beyond a
// double's range and must still clamp or vanish.
TEST(TextItems, IntegersRoundHalfToEvenAndClamp) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"0.5", 0},    {"1.5", 2},     {"2.5", 2},         {"-0.5", 0},         {"-1.5", -2},
      {"2.4999", 2}, {"2.6", 3},     {"25e-1", 2},       {"1e20", 2147483647}, {"-1e20", -2147483648},
      {"1e999", 2147483647},         {"1e-999", 0},
  };
  for (const Case& c : cases) {
    ItemReader r;
    const std::string text = c.text;
    openItemText(r, text);
    EXPECT_EQ(readIntItem(r), c.value) << c.text;
  }
}

TEST(TextItems, EmptyLineIsAnEmptyItemAndRawLinesKeepEverything) {
  // Each "\r\n" counts as one line end, so the second one, directly after the first, yields the
  // empty item.
  const std::string text = "a\r\n\r\n  b, \"c\"\nlast";
  ItemReader r;
  openItemText(r, text);
  EXPECT_EQ(readTextItem(r), "a");
  EXPECT_EQ(readTextItem(r), "");
  EXPECT_EQ(readRawLine(r), "  b, \"c\"");
  EXPECT_EQ(readRawLine(r), "last");
  EXPECT_EQ(readRawLine(r), "");
  EXPECT_TRUE(r.atEnd);
}

TEST(TextItems, UnclosedQuoteStopsAtLineEnd) {
  const std::string text = "\"open text\n5";
  ItemReader r;
  openItemText(r, text);
  EXPECT_EQ(readTextItem(r), "open text");
  EXPECT_EQ(readIntItem(r), 5);
}

TEST(TextItems, FloatsFormatLikeSevenDigitG) {
  EXPECT_EQ(formatItemFloat(1.0), "1");
  EXPECT_EQ(formatItemFloat(0.25), "0.25");
  EXPECT_EQ(formatItemFloat(1.5), "1.5");
  EXPECT_EQ(formatItemFloat(-2.0), "-2");
  EXPECT_EQ(formatItemFloat(123456789.0), "1.234568e+08");
  // The nearest float to 0.1 is about 0.1000000015; seven significant digits hide that tail.
  EXPECT_EQ(formatItemFloat(0.1f), "0.1");
  EXPECT_EQ(formatItemFloat(1e-5), "1e-05");
}

TEST(TextItems, WriterRecordsReadBack) {
  ItemWriter w;
  writeIntItem(w, 320);
  writeIntItem(w, -10);
  writeFloatItem(w, 0.1);
  endItemRecord(w);
  writeTextItem(w, "say \"hi\", then\r\nleave");
  writeIntItem(w, 3);
  endItemRecord(w);
  // Inner double quotes become apostrophes, and "\r" and "\n" become one space each, hence the two
  // spaces. A text therefore cannot close its own quotes or end its record early.
  EXPECT_EQ(w.out, "320,-10,0.1\r\n\"say 'hi', then  leave\",3\r\n");
  ItemReader r;
  openItemText(r, w.out);
  EXPECT_EQ(readIntItem(r), 320);
  EXPECT_EQ(readIntItem(r), -10);
  EXPECT_FLOAT_EQ(readFloatItem(r), 0.1f);
  EXPECT_EQ(readTextItem(r), "say 'hi', then  leave");
  EXPECT_EQ(readIntItem(r), 3);
  EXPECT_TRUE(itemsAtEnd(r));
}

class TextItemFiles : public TempDirTest {};

TEST_F(TextItemFiles, MissingFileReadsAsEmpty) {
  ItemReader r;
  EXPECT_FALSE(openItemFile(r, "no/such/file.txt"));
  EXPECT_EQ(readIntItem(r), 0);
  EXPECT_EQ(readTextItem(r), "");
  EXPECT_EQ(readRawLine(r), "");
  EXPECT_TRUE(itemsAtEnd(r));
  closeItemFile(r);
}

TEST_F(TextItemFiles, FileReadsLikeTextAndItemsAtEndDoesNotConsume) {
  ItemWriter w;
  writeIntItem(w, 7);
  writeTextItem(w, "seven");
  ASSERT_TRUE(saveItemFile(w, "items.txt"));  // ends the open record itself
  ItemReader r;
  ASSERT_TRUE(openItemFile(r, "items.txt"));
  EXPECT_EQ(readIntItem(r), 7);
  // Asked between two reads, this must leave "seven" for the next call.
  EXPECT_FALSE(itemsAtEnd(r));
  EXPECT_EQ(readTextItem(r), "seven");
  EXPECT_TRUE(itemsAtEnd(r));
  closeItemFile(r);
}

TEST_F(TextItemFiles, HugeItemsAreCutNotKept) {
  // A single line far longer than any item: the reader keeps kMaxItemLength and moves on.
  std::FILE* f = std::fopen("huge.txt", "wb");
  ASSERT_NE(f, nullptr);
  const std::string chunk(1 << 16, 'x');
  for (int i = 0; i < 64; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);  // 4 MB
  std::fputs(",42\n", f);
  for (int i = 0; i < 64; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
  std::fputs("\nend", f);
  std::fclose(f);
  ItemReader r;
  ASSERT_TRUE(openItemFile(r, "huge.txt"));
  // The excess is skipped up to the comma, otherwise the next read would start among the leftover
  // x's and give 0 instead of 42.
  EXPECT_EQ(readTextItem(r).size(), kMaxItemLength);
  EXPECT_EQ(readIntItem(r), 42);
  EXPECT_EQ(readRawLine(r).size(), kMaxItemLength);
  EXPECT_EQ(readTextItem(r), "end");
  closeItemFile(r);
}

}  // namespace
