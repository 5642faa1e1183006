#pragma once
#include <string>
#include "app/app_state.h"
#include "app/video_options.h"

// Before the setup screen: the clip named on the command line, else the one the opened
// project's .video file names. A clip that cannot be used is reported in the window and
// the run goes on with the window capture.
void chooseVideoReference(RotopixState& state, const RunArguments& arguments);
// Every save of the project (and every undo snapshot) then writes the clip reference beside
// it: the clip in use, else the opened project's own reference that could not be used; a
// save with neither removes an older file.
void keepVideoReferenceInSaves(RotopixState& state);
// Every save writes the reference's framing (the rectangle and its offset into the source)
// beside the project; a load keeps what it finds for applyKeptFraming.
void keepFramingInSaves(RotopixState& state);
// The opened project's framing, when it keeps one, in place of the one made from its size.
void applyKeptFraming(RotopixState& state);
