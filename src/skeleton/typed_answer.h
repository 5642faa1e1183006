#pragma once
#include <cstdint>
#include <string>
#include "platform/input_state.h"

// Shows a question and waits for a line ended with Enter; the line is read as one item:
// leading blanks skipped, up to the first comma, enclosing quotes removed.
std::string askText(const InputState& input, const std::string& question);
// The same, read as an integer (not a number gives 0).
int32_t askInteger(const InputState& input, const std::string& question);
