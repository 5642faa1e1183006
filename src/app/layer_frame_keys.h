#pragma once
#include <string>

#include "app/app_state.h"

// The keys of layers and frames, each change undoable:
//   v          show / hide the current layer      Ctrl+L  lock / unlock it
//   O          its opacity (asks 0 to 255)        Ctrl+N  its name (asks)
//   Alt+[ / ]  move it toward layer 1 / away      Ctrl+Delete  delete it (asks)
//   d          duplicate the current frame after it, and go to the copy
//   Alt+, / .  move the current frame back / forward    Alt+Delete  delete it (asks)
//   Ctrl+T     the current frame's duration in ms (asks)
//   Alt+T      the tag over the current frame: its name, frames and direction (asks)
// None of them steps the window-capture reference.
// `key` is the canvas's key; in a skin-painting run they do nothing.
void layerFrameKeys(RotopixState& state, std::string key);

inline const std::string kLayerVisibleKey = "v", kLayerOpacityKey = "O", kDuplicateFrameKey = "d";
inline const std::string kLayerLockKey(1, char(12)), kLayerNameKey(1, char(14)), kFrameDurationKey(1, char(20));
