/*
 * Decides at each present whether the window must take the key mask again, bringing the bits up to
 * date from the stale rectangles first.
 */
#include "platform/frame_mask.h"

void FrameMask::restart(bool shaped) {
  *this = FrameMask{};
  wanted = shaped;
}

KeyMask* FrameMask::forComposing() {
  // Once given, the bits were made from the whole frame.
  return wanted && given ? &bits : nullptr;
}

const KeyMask* FrameMask::forPresent(const Image& frame) {
  if (!wanted) return nullptr;
  // A mask of another size than the frame makes the whole frame stale.
  if (bits.width != frame.width || bits.height != frame.height) stale.add({0, 0, frame.width, frame.height});
  if (!stale.empty() && updateKeyMaskInRects(frame, stale, bits)) changed = true;
  stale.clear();
  const bool give = changed || !given;
  changed = false;
  given = true;
  return give ? &bits : nullptr;
}
