#pragma once
#include <memory>

#include "platform/image.h"

// A part of the framebuffer lent to an Image: while lent, the Image's pixels are the
// framebuffer's at (x, y), so what is drawn into it is on screen without a copy. Before
// anyone else draws on the screen, and before the framebuffer goes, the screen gives every
// lease back: the pixels are copied into the Image's own memory again and it points there.
struct ScreenLease {
  Image* image = nullptr;
  uint32_t* ownPixels = nullptr;  // the Image's memory while its pixels are lent
  int ownPitch = 0;
  int x = 0, y = 0;
  bool lent = false;
  // The screen was drawn on while lent (by a drawer that gave nothing back first): what the
  // Image holds there is not what its owner drew.
  bool lost = false;

  ScreenLease() = default;
  ScreenLease(const ScreenLease&) = delete;
  ScreenLease& operator=(const ScreenLease&) = delete;
  ~ScreenLease();
};

// Puts image's pixels at (x, y) of the framebuffer and lends it that part; nullptr when there
// is no framebuffer or the image does not fit there. The image must outlive the lease.
std::shared_ptr<ScreenLease> lendScreenPart(Image* image, int x, int y);
void giveBack(ScreenLease& lease);
// Every lease, for drawing on the screen other than through the leases' Images.
void giveBackScreenParts();
