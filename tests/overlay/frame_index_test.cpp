#include <gtest/gtest.h>

#include <climits>

#include "overlay/frame_index.h"

namespace {
constexpr int64_t kNone = INT64_MIN;
PacketStamp key(int64_t pts, int64_t dts) { return {pts, dts, true, false}; }
PacketStamp inter(int64_t pts, int64_t dts) { return {pts, dts, false, false}; }
}  // namespace

TEST(FrameIndex, NumbersFramesInPresentationOrderWhateverTheDecodeOrder) {
  // I P B B  P B B  I B B (decode order, as B-frames store them), timestamps 512 apart, then a
  // second key frame whose two leading pictures come before it on screen (an open GOP).
  const std::vector<PacketStamp> packets = {
      key(0, -1024),      inter(1536, -512), inter(512, 0),     inter(1024, 512), inter(3072, 1024),
      inter(2048, 1536),  inter(2560, 2048), key(4608, 2560),   inter(3584, 3072), inter(4096, 3584)};
  const FrameIndex index(packets);
  ASSERT_EQ(index.frameCount(), 10);
  for (int32_t n = 0; n < 10; ++n) {
    EXPECT_EQ(index.ptsOf(n), 512 * n);
    EXPECT_EQ(index.frameAt(512 * n), n);
  }
  EXPECT_EQ(index.frameAt(100), -1);
  EXPECT_EQ(index.frameAtOrBefore(1100), 2);
  EXPECT_EQ(index.frameAtOrBefore(-5), 0);

  const struct {
    int32_t frame, keyIndex;
    int64_t seek;
  } seeks[] = {
      {0, 0, -1024}, {5, 0, -1024},
      // The leading pictures 7 and 8 need the key frame before theirs.
      {7, 0, -1024}, {8, 0, -1024},
      {9, 1, 2560},
  };
  for (const auto& c : seeks) {
    const SeekPoint p = index.seekPointFor(c.frame);
    EXPECT_EQ(p.keyIndex, c.keyIndex) << "frame " << c.frame;
    EXPECT_EQ(p.timestamp, c.seek) << "frame " << c.frame;
  }
  const SeekPoint back = index.seekPointBefore(index.seekPointFor(9));
  EXPECT_EQ(back.keyIndex, 0);
  EXPECT_EQ(index.seekPointBefore(back).keyIndex, -1);
  EXPECT_EQ(index.seekPointBefore(back).timestamp, kNone);
}

TEST(FrameIndex, LeavesOutWhatIsNeverShownAndCountsAMomentOnce) {
  const std::vector<PacketStamp> packets = {
      // Before an edit list's start: decoded as a reference, never shown, still a seek point.
      {-80, -80, true, true},
      {-40, -40, false, true},
      inter(0, -40 + 0),
      {kNone, 40, false, false},   // no presentation time: the decode time stands in
      {kNone, kNone, false, false},  // no time at all: cannot be numbered
      inter(80, 80),
      inter(80, 90),                 // the same moment twice
      key(120, 120),
  };
  const FrameIndex index(packets);
  ASSERT_EQ(index.frameCount(), 4);
  EXPECT_EQ(index.ptsOf(0), 0);
  EXPECT_EQ(index.ptsOf(1), 40);
  EXPECT_EQ(index.ptsOf(3), 120);
  EXPECT_EQ(index.frameAt(-40), -1);
  // Frame 0 is decoded from the hidden key frame.
  EXPECT_EQ(index.seekPointFor(0).timestamp, -80);
  EXPECT_EQ(index.seekPointFor(3).timestamp, 120);
}

TEST(FrameIndex, AStreamThatDoesNotStartOnAKeyFrameIsDecodedFromItsStart) {
  const FrameIndex index({inter(0, 0), inter(40, 40), key(80, 80), inter(120, 120)});
  EXPECT_EQ(index.seekPointFor(1).keyIndex, -1);
  EXPECT_EQ(index.seekPointFor(1).timestamp, kNone);
  EXPECT_EQ(index.seekPointFor(3).timestamp, 80);
  EXPECT_EQ(index.seekPointFor(99).keyIndex, -1);
}
