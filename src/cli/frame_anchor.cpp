#include "cli/frame_anchor.h"

#include <algorithm>
#include <climits>

OpaqueBox opaqueBox(const Image* picture) {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = 0; y < picture->height; ++y) {
    const uint32_t* row = picture->row(y);
    int x0 = 0;
    while (x0 < picture->width && (row[x0] >> 24) == 0) ++x0;
    if (x0 == picture->width) continue;
    int x1 = picture->width - 1;
    while ((row[x1] >> 24) == 0) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

bool parseAnchor(const std::string& text, Anchor& anchor) {
  if (text == "top-left") anchor = Anchor::TopLeft;
  else if (text == "center" || text == "centre") anchor = Anchor::Center;
  else if (text == "bottom-center" || text == "bottom-centre") anchor = Anchor::BottomCenter;
  else return false;
  return true;
}

namespace {

// The anchor point of a box, in the frame's pixels. A centre between two pixels rounds down,
// the same way for every frame, so equal boxes land on equal places.
void anchorPoint(const OpaqueBox& box, Anchor anchor, int& x, int& y) {
  switch (anchor) {
    case Anchor::TopLeft: x = box.x; y = box.y; break;
    case Anchor::Center: x = box.x + box.w / 2; y = box.y + box.h / 2; break;
    case Anchor::BottomCenter: x = box.x + box.w / 2; y = box.y + box.h; break;
    case Anchor::None: x = 0; y = 0; break;
  }
}

}  // namespace

bool anchorFrames(std::vector<Image*>& frames, Anchor anchor, Pivot& pivot) {
  if (anchor == Anchor::None || frames.empty()) return true;
  std::vector<OpaqueBox> boxes;
  // Each box relative to its own anchor point; their union is the common frame.
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (const Image* frame : frames) {
    boxes.push_back(opaqueBox(frame));
    const OpaqueBox& box = boxes.back();
    if (box.empty()) continue;
    int ax = 0, ay = 0;
    anchorPoint(box, anchor, ax, ay);
    left = std::min<int64_t>(left, box.x - ax);
    top = std::min<int64_t>(top, box.y - ay);
    right = std::max<int64_t>(right, box.x + box.w - ax);
    bottom = std::max<int64_t>(bottom, box.y + box.h - ay);
  }
  if (right == INT64_MIN) return true;  // nothing drawn anywhere: nothing to hold still
  // The pivot must lie within the frame (its edges included) for engines to take it as a
  // fraction of the frame's size.
  left = std::min<int64_t>(left, 0);
  top = std::min<int64_t>(top, 0);
  right = std::max<int64_t>(right, 0);
  bottom = std::max<int64_t>(bottom, 0);
  const int64_t width = right - left, height = bottom - top;
  if (!imageSizeAcceptable(width, height)) return false;

  std::vector<Image*> placed(frames.size(), nullptr);
  for (size_t i = 0; i < frames.size(); ++i) {
    placed[i] = createImage(int(width), int(height), kBlankPixel);
    if (!placed[i]) {
      for (Image* p : placed) destroyImage(p);
      return false;
    }
    const OpaqueBox& box = boxes[i];
    if (box.empty()) continue;
    int ax = 0, ay = 0;
    anchorPoint(box, anchor, ax, ay);
    const int dx = int(-left) - ax, dy = int(-top) - ay;
    for (int y = box.y; y < box.y + box.h; ++y)
      std::copy_n(frames[i]->row(y) + box.x, box.w, placed[i]->row(y + dy) + box.x + dx);
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    destroyImage(frames[i]);
    frames[i] = placed[i];
  }
  pivot.x = int(-left);
  pivot.y = int(-top);
  return true;
}
