#pragma once
#include <cstdint>
#include <string>
#include <vector>

// From this animation frame on, the reference lies moved by dx, dy video pixels under the
// drawing (a figure walking across the clip traced in place), until the next shift.
struct ReferenceShift {
  int32_t frame = 0;
  int32_t dx = 0, dy = 0;
  bool operator==(const ReferenceShift&) const = default;
};

// What lines the reference up with the drawing, kept beside the project as <name>.framing:
// the rectangle copied from the video (its size and its offset into the clip's picture or
// the player's window) and the per-frame shifts, in frame order.
struct ReferenceFraming {
  int32_t width = 0, height = 0;
  int32_t sourceX = 0, sourceY = 0;
  std::vector<ReferenceShift> shifts;
  bool operator==(const ReferenceFraming&) const = default;
};

constexpr const char* kReferenceFramingSuffix = ".framing";
// Largest side of the rectangle, and farthest offset or shift, accepted from a file.
constexpr int32_t kMaxFramingSide = 8192;
constexpr int32_t kMaxFramingOffset = 1 << 20;

// The file's bytes: one record of width, height, sourceX, sourceY, then one of frame, dx,
// dy per shift.
std::string referenceFramingText(const ReferenceFraming& framing);
// False, with why saying what is wrong, when the bytes make no sense.
bool parseReferenceFraming(const std::string& bytes, ReferenceFraming& framing, std::string* why = nullptr);
// The shift that holds on a frame (0, 0 before the first).
ReferenceShift shiftOnFrame(const std::vector<ReferenceShift>& shifts, int32_t frame);
// Sets the shift from `frame` on (until the next shift that was already there), dropping a
// shift that becomes the same as the one before it.
void setShiftFrom(std::vector<ReferenceShift>& shifts, int32_t frame, int32_t dx, int32_t dy);
