#include <gtest/gtest.h>

#include "storage/reference_framing.h"

TEST(ReferenceFraming, ReadsBackAsWrittenAndRefusesWhatMakesNoSense) {
  const ReferenceFraming written{1280, 720, -40, 12, {{0, 3, 0}, {8, -20, 4}}};
  ReferenceFraming read;
  std::string why;
  ASSERT_TRUE(parseReferenceFraming(referenceFramingText(written), read, &why)) << why;
  EXPECT_EQ(read, written);

  const struct {
    const char* text;
    const char* reason;
  } refused[] = {
      {"", "is empty"},
      {"0,720,0,0\r\n", "rectangle of 0 x 720"},
      {"1280,9000,0,0\r\n", "rectangle of 1280 x 9000"},
      {"1280,720,99999999,0\r\n", "offset beyond"},
      {"1280,720,0,0\r\n-1,2,2\r\n", "shift on frame -1"},
      {"1280,720,0,0\r\n5,2,2\r\n5,1,1\r\n", "out of frame order"},
      {"1280,720,0,0\r\n5,99999999,2\r\n", "shift beyond"},
  };
  for (const auto& c : refused) {
    read = written;
    why.clear();
    EXPECT_FALSE(parseReferenceFraming(c.text, read, &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << ": " << why;
    EXPECT_EQ(read, written) << "a refused file changes nothing";
  }
}

// A shift holds from its frame until the next one; setting one keeps the list minimal, so
// the file holds only where the reference moves.
TEST(ReferenceFraming, ShiftsHoldUntilTheNextOne) {
  std::vector<ReferenceShift> shifts;
  setShiftFrom(shifts, 4, 10, 0);
  setShiftFrom(shifts, 8, 20, 0);
  EXPECT_EQ(shiftOnFrame(shifts, 3).dx, 0);
  EXPECT_EQ(shiftOnFrame(shifts, 4).dx, 10);
  EXPECT_EQ(shiftOnFrame(shifts, 7).dx, 10);
  EXPECT_EQ(shiftOnFrame(shifts, 99).dx, 20);
  setShiftFrom(shifts, 8, 10, 0);  // the same as the one before it: no shift of its own
  ASSERT_EQ(shifts.size(), 1u);
  setShiftFrom(shifts, 2, 10, 0);  // the one after it now says the same
  ASSERT_EQ(shifts.size(), 1u);
  EXPECT_EQ(shifts[0].frame, 2);
  setShiftFrom(shifts, 0, 0, 0);
  setShiftFrom(shifts, 2, 0, 0);
  EXPECT_TRUE(shifts.empty());
}
