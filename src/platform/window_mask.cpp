#include "platform/window_mask.h"

void WindowMask::restart(bool shaped) {
  *this = WindowMask{};
  wanted = shaped;
}

KeyMask* WindowMask::forEnlarging(const Image& screenBuffer) {
  const bool sized = bits.width == screenBuffer.width && bits.height == screenBuffer.height;
  return wanted && given && sized ? &bits : nullptr;
}

KeyMask* WindowMask::forComposing() {
  // Once given, the bits were made from the whole window buffer.
  return wanted && given ? &bits : nullptr;
}

const KeyMask* WindowMask::forPresent(const Image& screenBuffer) {
  if (!wanted) return nullptr;
  if (bits.width != screenBuffer.width || bits.height != screenBuffer.height) stale.add({0, 0, screenBuffer.width, screenBuffer.height});
  if (!stale.empty() && updateKeyMaskInRects(screenBuffer, stale, bits)) changed = true;
  stale.clear();
  const bool give = changed || !given;
  changed = false;
  given = true;
  return give ? &bits : nullptr;
}
