/*
 * Turns one canvas key into at most one change to the document's layers, frames or tags, asking in
 * the window where a value or a confirmation is needed. Answers are gathered and checked before
 * the Document is touched, so a cancelled or refused question leaves it unchanged. Typed numbers
 * all go through typedNumber, for a tag's range by way of typedRange. Layers and frames are
 * counted from 1 in what the user reads and types, from 0 in the Document.
 */
#include "app/layer_frame_keys.h"

#include <cctype>

#include "app/dialogue.h"
#include "editor/frame_edit.h"
#include "editor/layer_edit.h"

namespace {

// A whole number from the typed answer, when it is one within [low, high].
bool typedNumber(const std::optional<std::string>& answer, int low, int high, int& value) {
  // Six digits at most keep std::stoi from overflowing, so "0000255" is refused for its length
  // alone.
  if (!answer || answer->empty() || answer->size() > 6) return false;
  for (char c : *answer)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  // Written before the range check: after a false return, value may hold a number out of range.
  value = std::stoi(*answer);
  return value >= low && value <= high;
}

void askOpacity(RotopixState& s) {
  int value = 0;
  const auto answer = askLine(s.input, "Layer opacity (0-255): ");
  // Escape ends the question silently, whereas an empty line goes on to be refused with the
  // message.
  if (!answer) return;
  if (typedNumber(answer, 0, 255, value)) {
    setLayerOpacity(s.document, value);
  } else {
    tellUser(s.input, "Not an opacity: " + *answer, "a whole number from 0 (unseen) to 255 (opaque)");
  }
}

void askDuration(RotopixState& s) {
  int value = 0;
  const auto answer = askLine(s.input, "Frame duration in ms: ");
  if (!answer) return;
  if (typedNumber(answer, kMinFrameMs, kMaxFrameMs, value)) {
    setFrameDurations(s.document, s.document.currentFrame, s.document.currentFrame, value);
  } else {
    tellUser(s.input, "Not a duration: " + *answer,
             "a whole number of milliseconds from " + std::to_string(kMinFrameMs) + " to " + std::to_string(kMaxFrameMs));
  }
}

// "3" or "2-5", frames counted from 1 as the status strip counts them.
bool typedRange(const std::string& text, int frames, int& first, int& last) {
  // With 8 frames "2-5" gives first 1 and last 4. Without a dash substr takes the whole text, and
  // "3" gives 2 and 2. The first number is the lower bound of the second, so "5-2" is refused, as
  // is "-3" for its empty first part.
  const size_t dash = text.find('-');
  int a = 0, b = 0;
  if (!typedNumber(text.substr(0, dash), 1, frames, a)) return false;
  b = a;
  if (dash != std::string::npos && !typedNumber(text.substr(dash + 1), a, frames, b)) return false;
  // Set only once both numbers have passed, so a refused range leaves the caller's values alone.
  first = a - 1;
  last = b - 1;
  return true;
}

// Alt+T: the tag the current frame lies in is edited, else one is added over it. An empty
// name removes the tag; an empty range or direction keeps what the tag had.
void askTag(RotopixState& s) {
  Document& d = s.document;
  const int index = tagAt(d.records, d.currentFrame);
  // A copy: the answers collect in it, and the Document sees them only in the setTag at the end.
  // Escape at a later question therefore drops the earlier answers too.
  Tag tag = index >= 0 ? d.records.tags[size_t(index)] : Tag{"", d.currentFrame, d.currentFrame, TagDirection::Forward};
  const auto name = askLine(s.input, "Tag name: ");
  if (!name || (name->empty() && index < 0)) return;
  if (name->empty()) {
    setTag(d, index, Tag{});
    return;
  }
  tag.name = *name;
  const auto range = askLine(s.input, "Tag frames (first-last): ");
  if (!range) return;
  if (!range->empty() && !typedRange(*range, frameCount(d), tag.from, tag.to)) {
    tellUser(s.input, "Not a range of frames: " + *range,
             "frames counted from 1, as 3 or 2-5, up to " + std::to_string(frameCount(d)));
    return;
  }
  const auto direction = askLine(s.input, "Tag direction (forward, reverse, pingpong): ");
  if (!direction) return;
  const std::string& w = *direction;
  if (!w.empty()) {
    // The first letter alone decides, in either case.
    if (w[0] == 'f' || w[0] == 'F') tag.direction = TagDirection::Forward;
    else if (w[0] == 'r' || w[0] == 'R') tag.direction = TagDirection::Reverse;
    else if (w[0] == 'p' || w[0] == 'P') tag.direction = TagDirection::PingPong;
    else {
      tellUser(s.input, "Not a direction: " + w, "forward, reverse or pingpong (or f, r, p)");
      return;
    }
  }
  setTag(d, index, tag);
}

}  // namespace

void layerFrameKeys(RotopixState& s, std::string key) {
  if (key.empty() || s.document.externalCells) return;
  Document& d = s.document;
  if (key == kLayerVisibleKey) {
    toggleLayerVisible(d);
  } else if (key == kLayerLockKey) {
    toggleLayerLocked(d);
  } else if (key == kLayerOpacityKey) {
    askOpacity(s);
  } else if (key == kLayerNameKey) {
    // Only Escape skips the renaming; an empty line is passed on as the name.
    if (const auto name = askLine(s.input, "Layer name: ")) renameLayer(d, *name);
  } else if (key == altKey('[') || key == altKey(']')) {
    moveLayer(d, key == altKey('[') ? -1 : 1);
  } else if (key == kKeyCtrlDelete) {
    // The count is tested first, so the question never comes up for the only layer. The same holds
    // for the only frame below.
    if (layerCount(d) > 1 && askYesNo(s.input, "Delete layer " + std::to_string(d.currentLayer + 1) + "? Y/N"))
      deleteLayer(d);
  } else if (key == kDuplicateFrameKey) {
    duplicateFrame(d);
  } else if (key == altKey(',') || key == altKey('.')) {
    moveFrame(d, key == altKey(',') ? -1 : 1);
  } else if (key == kKeyAltDelete) {
    if (frameCount(d) > 1 && askYesNo(s.input, "Delete frame " + std::to_string(d.currentFrame + 1) + "? Y/N"))
      deleteFrame(d);
  } else if (key == kFrameDurationKey) {
    askDuration(s);
  } else if (key == altKey('t')) {
    askTag(s);
  }
}
