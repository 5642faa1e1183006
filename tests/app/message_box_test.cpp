#include <gtest/gtest.h>

#include "app/dialogue.h"
#include "app_fixture.h"
#include "platform/message_box.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kCx = 320, kCy = 240;
constexpr uint32_t kBorder = 0xFF646464;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attachPlatform(&backend, &desktop);
    ASSERT_TRUE(setScreenMode(kWidth, kHeight, true, true));
    input.screenCentreX = kCx;
    input.screenCentreY = kCy;
    input.screenWidth = kWidth;
    input.screenHeight = kHeight;
  }
  void TearDown() override { detachPlatform(); }

  // The row at which text is drawn, clean, at column x; -1 when nowhere.
  int rowOf(const std::string& text, int x) const {
    for (int y = 0; y + 8 <= kHeight; ++y)
      if (showsText(backend.lastFrame, x, y, text)) return y;
    return -1;
  }
  // Rows of the box's right border, over the height every box has, that are not border-coloured.
  int brokenBorderRows() const {
    int broken = 0;
    for (int y = kCy - 40; y <= kCy + 40; ++y) broken += getPixel(backend.lastFrame, kCx + 200, y) != kBorder;
    return broken;
  }

  ScriptedBackend backend;
  FakeDesktop desktop;
  InputState input;
};

TEST(WrapText, BreaksAtSpacesAndSplitsOnlyWordsLongerThanALine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"short", {"short"}},
      {"aaaa bbbb cccc", {"aaaa", "bbbb", "cccc"}},
      {"aaaa bb cccc", {"aaaa", "bb", "cccc"}},
      {"aa bb cc", {"aa bb", "cc"}},
      {"abcdefghij", {"abcde", "fghij"}},
      {"x abcdefghijk", {"x", "abcde", "fghij", "k"}},
      {"abc  de", {"abc", "de"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapText(c.text, 5), c.lines) << c.text;
}

// A message and its reason are shown whole, line under line inside the box, and "Press a
// key" below the last of them.
TEST_F(MessageBoxTest, MessageShowsItsWholeTextInsideTheBox) {
  const std::string message = "Could not save project saves/a-rather-long-project-name-for-a-box";
  const std::string detail =
      "saves/a-rather-long-project-name-for-a-box/a-rather-long-project-name-for-a-box0_0.png cannot be "
      "written; the saved project was left as it was";
  backend.addKeys({" "});
  tellUser(input, message, detail);
  ASSERT_NE(backend.lastFrame, nullptr);
  int previous = -1000;
  for (const std::string& line : wrapText(message, kMessageBoxColumns)) {
    const int y = rowOf(line, kCx - 4 * int(line.size()));
    EXPECT_GE(y, previous + 10) << line;
    previous = y;
  }
  const std::vector<std::string> details = wrapText(detail, kMessageBoxColumns);
  ASSERT_GE(details.size(), 3u);
  for (const std::string& line : details) {
    const int y = rowOf(line, kCx - 192);
    EXPECT_GE(y, previous + 10) << line;
    previous = y;
  }
  EXPECT_GE(rowOf("Press a key", kCx - 192), previous + 10);
  // No text pixel outside the box's inner columns, and the border whole.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (getPixel(backend.lastFrame, x, y) != 0xFFFFFFFF) continue;
      ASSERT_TRUE(x >= kCx - 196 && x < kCx + 196) << x << "," << y;
    }
  }
  EXPECT_EQ(brokenBorderRows(), 0);
}

// The typed answer's row is cleared within the box: its right border stays whole.
TEST_F(MessageBoxTest, TypedAnswerLeavesTheBorderWhole) {
  backend.typeLine(std::string(60, 'x'));
  const std::optional<std::string> line = askLine(input, "Enter file name: ");
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, std::string(60, 'x'));
  EXPECT_EQ(brokenBorderRows(), 0);
}

}  // namespace
