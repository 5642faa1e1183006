/*
 * Converts a framing to item text and back, and looks up and edits its list of shifts. The list is
 * sparse: an entry holds from its frame until the next one. Both the lookup and the edit find
 * their place by binary search, so frames must strictly ascend; the parser refuses a file that
 * breaks this, the edit keeps it, and the writer emits the list as it stands.
 */
#include "storage/reference_framing.h"

#include <algorithm>
#include <cstdlib>

#include "document/document.h"
#include "storage/text_items.h"

std::string referenceFramingText(const ReferenceFraming& framing) {
  ItemWriter writer;
  for (int32_t v : {framing.width, framing.height, framing.sourceX, framing.sourceY}) writeIntItem(writer, v);
  endItemRecord(writer);
  for (const ReferenceShift& shift : framing.shifts) {
    for (int32_t v : {shift.frame, shift.dx, shift.dy}) writeIntItem(writer, v);
    endItemRecord(writer);
  }
  return writer.out;
}

bool parseReferenceFraming(const std::string& bytes, ReferenceFraming& framing, std::string* why) {
  ItemReader reader;
  openItemText(reader, bytes);
  auto refuse = [&](const std::string& problem) {
    if (why) *why = problem;
    closeItemFile(reader);
    return false;
  };
  if (itemsAtEnd(reader)) return refuse("is empty");
  // Filled apart from the caller's framing and moved there at the end, so a refusal leaves that
  // one unchanged.
  ReferenceFraming read;
  read.width = readIntItem(reader);
  read.height = readIntItem(reader);
  read.sourceX = readIntItem(reader);
  read.sourceY = readIntItem(reader);
  if (read.width < 1 || read.height < 1 || read.width > kMaxFramingSide || read.height > kMaxFramingSide)
    return refuse("has a rectangle of " + std::to_string(read.width) + " x " + std::to_string(read.height) +
                  " (1 to " + std::to_string(kMaxFramingSide) + " a side)");
  auto far = [](int32_t v) { return v < -kMaxFramingOffset || v > kMaxFramingOffset; };
  if (far(read.sourceX) || far(read.sourceY)) return refuse("has an offset beyond any picture");
  while (!itemsAtEnd(reader)) {
    ReferenceShift shift;
    shift.frame = readIntItem(reader);
    shift.dx = readIntItem(reader);
    shift.dy = readIntItem(reader);
    if (shift.frame < 0 || shift.frame >= kMaxFrames)
      return refuse("has a shift on frame " + std::to_string(shift.frame) + ", which no animation has");
    // Equal frames are refused too, since the lookup could never reach the first of the two.
    if (!read.shifts.empty() && shift.frame <= read.shifts.back().frame)
      return refuse("has its shifts out of frame order");
    if (far(shift.dx) || far(shift.dy)) return refuse("has a shift beyond any picture");
    read.shifts.push_back(shift);
  }
  closeItemFile(reader);
  framing = std::move(read);
  return true;
}

ReferenceShift shiftOnFrame(const std::vector<ReferenceShift>& shifts, int32_t frame) {
  // Finds the first entry past the frame; the one before it holds. With shifts on 5 and 9, frame 8
  // finds 9 and takes the values of 5.
  auto after = std::upper_bound(shifts.begin(), shifts.end(), frame,
                                [](int32_t f, const ReferenceShift& s) { return f < s.frame; });
  if (after == shifts.begin()) return {frame, 0, 0};
  return {frame, std::prev(after)->dx, std::prev(after)->dy};
}

void setShiftFrom(std::vector<ReferenceShift>& shifts, int32_t frame, int32_t dx, int32_t dy) {
  auto at = std::lower_bound(shifts.begin(), shifts.end(), frame,
                             [](const ReferenceShift& s, int32_t f) { return s.frame < f; });
  if (at != shifts.end() && at->frame == frame) {
    at->dx = dx;
    at->dy = dy;
  } else {
    at = shifts.insert(at, {frame, dx, dy});
  }
  // With (3, 0) on 5 and (4, 0) on 9, setting frame 5 to (4, 0) differs from the 0, 0 before it
  // and stays; the entry on 9 then repeats it and goes.
  const ReferenceShift before = shiftOnFrame(shifts, frame - 1);
  if (frame == 0 ? (dx == 0 && dy == 0) : (before.dx == dx && before.dy == dy)) at = shifts.erase(at);
  else ++at;
  // The next shift may now say the same as this one.
  if (at != shifts.end() && at->dx == dx && at->dy == dy) shifts.erase(at);
}
