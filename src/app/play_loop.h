#pragma once
#include "app/playback.h"
#include "document/document.h"

// What Space plays from the current frame: the tag it lies in, in the tag's direction (a
// ping-pong tag goes there and back without showing its ends twice), else every frame; each
// frame for its own duration. A loop of every frame at the default duration is left to the
// plain rate count.
void choosePlaybackLoop(Playback& playback, const Document& document);
