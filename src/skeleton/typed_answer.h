#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "platform/input_state.h"

// Shows a question and waits for a line ended with Enter; the line is read as one item:
// leading blanks skipped, up to the first comma, enclosing quotes removed. Nothing when
// Escape cancels the question.
std::optional<std::string> askText(const InputState& input, const std::string& question);
// The same, read as an integer (not a number gives 0).
std::optional<int32_t> askInteger(const InputState& input, const std::string& question);

// A line that must be a whole number: digits with an optional sign, blanks around them.
struct WholeNumberAnswer {
  bool cancelled = false;  // Escape
  bool whole = false;      // the line was a whole number that fits in `value`
  int32_t value = 0;
  std::string typed;       // the line as typed, for a refusal's message
};
WholeNumberAnswer askWholeNumber(const InputState& input, const std::string& question);
// True, with the number, when text is a whole number within the range of int32_t.
bool parseWholeNumber(const std::string& text, int32_t& value);
