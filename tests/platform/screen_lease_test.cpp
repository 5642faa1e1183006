#include <gtest/gtest.h>

#include "platform/draw.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"

namespace {

// An Image lent its place on the screen may be destroyed before it was taken back: its own
// memory is freed, never the screen's, and the screen keeps what was drawn through it.
TEST(ScreenLease, DestroyingALentImageFreesOnlyItsOwnMemory) {
  ScriptedBackend backend;
  FakeDesktop desktop;
  attachPlatform(&backend, &desktop);
  ASSERT_TRUE(setScreenMode(64, 48, false, false));
  Image* image = createImage(16, 8, 0xFF112233);
  std::shared_ptr<ScreenLease> lease = lendScreenPart(image, 10, 20);
  ASSERT_TRUE(lease && lease->lent);
  fillImage(image, 0xFF445566);  // on the screen, through the lease
  destroyImage(image);
  EXPECT_FALSE(lease->lent);
  EXPECT_TRUE(screen().leases.empty());
  EXPECT_EQ(getPixel(screenImage(), 10, 20), 0xFF445566u);
  EXPECT_EQ(getPixel(screenImage(), 25, 27), 0xFF445566u);
  EXPECT_EQ(getPixel(screenImage(), 26, 27), 0xFF000000u);
  lease.reset();
  detachPlatform();
}

}  // namespace
