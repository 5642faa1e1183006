#pragma once
#include <string>
#include "app/app_state.h"
#include "app/video_options.h"

// Before the setup screen: the clip named on the command line, else the one the opened
// project's .video file names. A clip that cannot be used is reported in the window and
// the run goes on with the window capture.
void chooseVideoReference(RotopixState& state, const RunArguments& arguments);
// Every save of the project (and every undo snapshot) then writes the clip reference beside
// it, when the reference is a clip; a user's project without one keeps whatever it had.
void keepVideoReferenceInSaves(RotopixState& state);
