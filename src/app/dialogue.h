#pragma once
#include <optional>
#include <string>
#include "platform/input_state.h"

// The typed questions of the program, answered in the window.

// Shows the question and waits for y, Y, n or N; every other key is read and ignored.
bool askYesNo(const InputState& input, const std::string& question);
// Shows the question and waits for any one key; true when it is y or Y.
bool askAnyKeyYes(const InputState& input, const std::string& question);
// Shows the question and reads the line typed below it; nothing when Escape cancels it.
std::optional<std::string> askLine(const InputState& input, const std::string& question);
// Shows a message (and optional details below it), wrapped over as many lines as it needs,
// until a key is pressed.
void tellUser(const InputState& input, const std::string& message, const std::string& detail = "");
