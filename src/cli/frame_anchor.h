#pragma once
#include <string>
#include <vector>

#include "platform/image.h"

// The smallest rectangle holding every pixel of a picture that is not fully transparent;
// empty (w = h = 0) when there is none.
struct OpaqueBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};
OpaqueBox opaqueBox(const Image* picture);

// Which point of each frame's opaque box an anchored export holds still.
enum class Anchor { None, TopLeft, Center, BottomCenter };
// "top-left", "center", "bottom-center"; false for anything else.
bool parseAnchor(const std::string& text, Anchor& anchor);

// Where the held point stands in the anchored frames, in pixels from their top-left.
struct Pivot {
  int x = 0, y = 0;
};

// Moves each frame so that the anchor point of its opaque box stands at one place, the pivot.
// The frames are replaced by new ones of one common size, just large enough for every frame
// moved so (nothing is cut off); empty frames stay empty. False, the frames unchanged, when
// memory is short or the common size would be too large for a picture.
bool anchorFrames(std::vector<Image*>& frames, Anchor anchor, Pivot& pivot);
