/*
 * Swaps an Image's pixel pointer and pitch for a place in the framebuffer, and back. lendFramePart
 * copies the pixels in and enters the lease in screen().leases; giveBack copies them out and
 * removes it. The destructor calls giveBack too, so a destroyed lease does not stay in the list.
 */
#include "platform/frame_lease.h"

#include <algorithm>
#include <cstring>

#include "platform/screen.h"

namespace {
void copyRows(const uint32_t* from, int fromPitch, uint32_t* to, int toPitch, int width, int height) {
  for (int y = 0; y < height; ++y)
    std::memcpy(reinterpret_cast<uint8_t*>(to) + intptr_t(y) * toPitch,
                reinterpret_cast<const uint8_t*>(from) + intptr_t(y) * fromPitch, size_t(width) * 4);
}
}  // namespace

FrameLease::~FrameLease() { giveBack(*this); }

std::shared_ptr<FrameLease> lendFramePart(Image* image, int x, int y) {
  Image* frame = screen().image;
  // Subtracting avoids overflow in x + width: at x = 1900 in a frame 1920 wide, an image over 20
  // wide is refused.
  if (!frame || !image || !image->pixels || x < 0 || y < 0 || image->width > frame->width - x ||
      image->height > frame->height - y)
    return nullptr;
  auto lease = std::make_shared<FrameLease>();
  lease->image = image;
  lease->ownPixels = image->pixels;
  lease->ownPitch = image->pitch;
  lease->x = x, lease->y = y;
  uint32_t* at = frame->row(y) + x;
  copyRows(image->pixels, image->pitch, at, frame->pitch, image->width, image->height);
  image->pixels = at;
  image->pitch = frame->pitch;
  lease->lent = true;
  screen().leases.push_back(lease.get());
  return lease;
}

void giveBack(FrameLease& lease) {
  if (!lease.lent) return;
  Image& image = *lease.image;
  // Must come before the pointer is restored, while image.pixels still names the framebuffer.
  copyRows(image.pixels, image.pitch, lease.ownPixels, lease.ownPitch, image.width, image.height);
  image.pixels = lease.ownPixels;
  image.pitch = lease.ownPitch;
  lease.lent = false;
  std::vector<FrameLease*>& leases = screen().leases;
  leases.erase(std::remove(leases.begin(), leases.end(), &lease), leases.end());
}

void giveBackFrameParts() {
  // giveBack shrinks this same list, which ends the loop.
  std::vector<FrameLease*>& leases = screen().leases;
  while (!leases.empty()) giveBack(*leases.back());
}
