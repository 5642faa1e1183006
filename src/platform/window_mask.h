#pragma once
#include "platform/damage.h"
#include "platform/image.h"
#include "platform/key_mask.h"

// The see-through area of the buffer the window lends, kept beside it: where the panel
// compositor set the bits itself as it composed, a present reads no pixels again.
struct WindowMask {
  bool wanted = false;  // the window is shaped
  KeyMask bits;
  Damage stale;          // drawn since the last present by others, to be read from the buffer
  bool changed = false;  // bits set while composing changed since the last present
  bool given = false;    // handed to the window at least once

  // A new window buffer: everything is read at its first present.
  void restart(bool shaped);
  // The mask a composer may write into, nullptr until the buffer was read once (or unshaped).
  KeyMask* forComposing();
  // The mask an enlargement of the framebuffer into the buffer may keep up as it writes
  // (setting `changed` itself), nullptr until the buffer was read once at its present size.
  KeyMask* forEnlarging(const Image& screenBuffer);
  // For a present of the buffer: reads the stale rectangles, and gives the mask when the window
  // must take it (it changed, or was never given), else nullptr.
  const KeyMask* forPresent(const Image& screenBuffer);
};
