#pragma once
#include <string>
#include "app/app_state.h"
#include "app/video_options.h"

// From the display chooser to the first pass: window, project, video framing, document,
// widget sets, panels and skeleton module. False when no window could be opened.
// `video` names a clip file as the reference instead of the player's window.
bool startUp(RotopixState& state, const std::string& argument, const RunArguments& video = {});
