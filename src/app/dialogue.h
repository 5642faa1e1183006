#pragma once
#include <string>
#include "platform/input_state.h"

// The typed questions of the program, answered in the window.

// Shows the question and waits for y, Y, n or N; every other key is read and ignored.
bool askYesNo(const InputState& input, const std::string& question);
// Shows the question and waits for any one key; true when it is y or Y.
bool askAnyKeyYes(const InputState& input, const std::string& question);
// Shows the question and reads the line typed below it.
std::string askLine(const InputState& input, const std::string& question);
// Shows a message (and an optional second line below it) until a key is pressed.
void tellUser(const InputState& input, const std::string& message, const std::string& detail = "");
