/*
 * Switches an Image's pixel pointer between its own memory and a rectangle of the framebuffer,
 * copying the pixels across each time so the picture survives the switch. Whoever holds the
 * shared_ptr owns the lease; the screen keeps only a plain pointer, which giveBack removes, at the
 * latest from the destructor.
 */
#include "platform/screen_lease.h"

#include <algorithm>
#include <cstring>

#include "platform/screen.h"

namespace {
// Pitches count bytes while the pointers count pixels, hence the casts.
void copyRows(const uint32_t* from, int fromPitch, uint32_t* to, int toPitch, int width, int height) {
  for (int y = 0; y < height; ++y)
    std::memcpy(reinterpret_cast<uint8_t*>(to) + intptr_t(y) * toPitch,
                reinterpret_cast<const uint8_t*>(from) + intptr_t(y) * fromPitch, size_t(width) * 4);
}
}  // namespace

ScreenLease::~ScreenLease() { giveBack(*this); }

std::shared_ptr<ScreenLease> lendScreenPart(Image* image, int x, int y) {
  Image* onScreen = screen().image;
  // Subtracting from the screen's size keeps x + width from overflowing: on a screen 640 wide, an
  // image 200 wide fits up to x = 440.
  if (!onScreen || !image || !image->pixels || x < 0 || y < 0 || image->width > onScreen->width - x ||
      image->height > onScreen->height - y)
    return nullptr;
  auto lease = std::make_shared<ScreenLease>();
  lease->image = image;
  lease->ownPixels = image->pixels;
  lease->ownPitch = image->pitch;
  lease->x = x, lease->y = y;
  uint32_t* at = onScreen->row(y) + x;
  copyRows(image->pixels, image->pitch, at, onScreen->pitch, image->width, image->height);
  image->pixels = at;
  image->pitch = onScreen->pitch;
  lease->lent = true;
  screen().leases.push_back(lease.get());
  return lease;
}

void giveBack(ScreenLease& lease) {
  // Lets the destructor follow an explicit give-back without copying again.
  if (!lease.lent) return;
  Image& image = *lease.image;
  copyRows(image.pixels, image.pitch, lease.ownPixels, lease.ownPitch, image.width, image.height);
  image.pixels = lease.ownPixels;
  image.pitch = lease.ownPitch;
  lease.lent = false;
  std::vector<ScreenLease*>& leases = screen().leases;
  leases.erase(std::remove(leases.begin(), leases.end(), &lease), leases.end());
}

void giveBackScreenPartsAsTheyAre() {
  // Each giveBack erases its lease from this list, which is what ends the loop; iterators would
  // not survive the erase.
  std::vector<ScreenLease*>& leases = screen().leases;
  while (!leases.empty()) giveBack(*leases.back());
}

void giveBackScreenParts() {
  Screen& s = screen();
  // Showing the panels draws on the screen too, which would ask again.
  if (s.beforeDrawingOutside && !s.showingBeforeOutside) {
    s.showingBeforeOutside = true;
    s.beforeDrawingOutside();
    s.showingBeforeOutside = false;
  }
  giveBackScreenPartsAsTheyAre();
}
