#include <cstdio>
#include <sstream>

#include "app_fixture.h"

namespace {

struct LoggedPasses {
  int lines = 0;
  int64_t presents = 0, pixels = 0;
  bool wellFormed = true;
};

LoggedPasses readPassLines(const std::string& text) {
  LoggedPasses logged;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("pass ", 0) != 0) continue;
    double t = 0, lastPresent = 0;
    long long work = -1, wait = -1, presents = -1, rects = -1, px = -1;
    const int read = std::sscanf(line.c_str(), "pass t=%lf work_us=%lld wait_us=%lld presents=%lld rects=%lld px=%lld last_present=%lf",
                                 &t, &work, &wait, &presents, &rects, &px, &lastPresent);
    logged.wellFormed = logged.wellFormed && read == 7 && work >= 0 && wait >= 0 && presents >= 0 && px >= 0;
    ++logged.lines;
    logged.presents += presents;
    logged.pixels += px;
  }
  return logged;
}

class PassLogTest : public AppTest {
 protected:
  // A stroke on the canvas, then passes with nothing to do, then Escape; gives back what the
  // loop wrote on standard error, and counts what the window was given up to the loop's end.
  std::string runLoop(bool logging) {
    answerStartUp();
    backend.addPress(1000, 400);
    for (int i = 1; i <= 6; ++i) backend.addMove(1000 + 7 * i, 400 + 3 * i);
    backend.addRelease(1042, 418);
    backend.addIdlePasses(4);
    escape();
    backend.onPresent = [this](const Image&) {
      for (const DamageRect& r : backend.lastDamage.rects) givenPixels += r.area();
    };
    const bool started = startUp(state, "");
    EXPECT_TRUE(started);
    if (!started) return {};
    state.passLog.on = logging;
    presentsAtStart = backend.presentCount;
    ::testing::internal::CaptureStderr();
    runMainLoop(state);
    const std::string err = ::testing::internal::GetCapturedStderr();
    presentsAtEnd = backend.presentCount;
    pixelsAtEnd = givenPixels;
    exitDialogue(state);
    return err;
  }

  RotopixState state;
  int64_t givenPixels = 0, pixelsAtEnd = 0;
  int presentsAtStart = 0, presentsAtEnd = 0;
};

// The stroke benchmark reads presents and pixels from these lines: they must add up to what
// the window was really given (the start-up's presents are counted in the first line).
TEST_F(PassLogTest, CountsWhatTheWindowWasGiven) {
  const std::string err = runLoop(true);
  const LoggedPasses logged = readPassLines(err);
  EXPECT_TRUE(logged.wellFormed) << err;
  EXPECT_GE(logged.lines, 8) << err;  // the stroke's passes at least
  EXPECT_GT(presentsAtEnd, presentsAtStart) << "the stroke was not presented";
  EXPECT_EQ(logged.presents, presentsAtEnd) << err;
  EXPECT_EQ(logged.pixels, pixelsAtEnd) << err;
}

TEST_F(PassLogTest, SilentUnlessAskedFor) {
  const std::string err = runLoop(false);
  EXPECT_EQ(readPassLines(err).lines, 0) << err;
}

}  // namespace
