#include "app/layer_frame_keys.h"

#include <cctype>

#include "app/dialogue.h"
#include "editor/frame_edit.h"
#include "editor/layer_edit.h"

namespace {

// A whole number from the typed answer, when it is one within [low, high].
bool typedNumber(const std::optional<std::string>& answer, int low, int high, int& value) {
  if (!answer || answer->empty() || answer->size() > 6) return false;
  for (char c : *answer)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  value = std::stoi(*answer);
  return value >= low && value <= high;
}

void askOpacity(RotopixState& s) {
  int value = 0;
  const auto answer = askLine(s.input, "Layer opacity (0-255): ");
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
    if (const auto name = askLine(s.input, "Layer name: ")) renameLayer(d, *name);
  } else if (key == altKey('[') || key == altKey(']')) {
    moveLayer(d, key == altKey('[') ? -1 : 1);
  } else if (key == kKeyCtrlDelete) {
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
  }
}
