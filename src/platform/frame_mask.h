#pragma once
#include "platform/damage.h"
#include "platform/image.h"
#include "platform/key_mask.h"

// The see-through area of a frame the window lends, kept beside the frame: where the panel
// compositor set the bits itself as it composed, a present reads no pixels again.
struct FrameMask {
  bool wanted = false;  // the window is shaped
  KeyMask bits;
  Damage stale;          // drawn since the last present by others, to be read from the frame
  bool changed = false;  // bits set while composing changed since the last present
  bool given = false;    // handed to the window at least once

  // A new frame: everything is read at its first present.
  void restart(bool shaped);
  // The mask a composer may write into, nullptr until the frame was read once (or unshaped).
  KeyMask* forComposing();
  // For a present of the frame: reads the stale rectangles, and gives the mask when the window
  // must take it (it changed, or was never given), else nullptr.
  const KeyMask* forPresent(const Image& frame);
};
