/*
 * Puts a question on the screen and turns the typed line into text or a number. askText and
 * askInteger read it as a stored item, while askWholeNumber parses strictly and tells a cancelled
 * question, a refused line and a number apart.
 */
#include "skeleton/typed_answer.h"

#include "platform/screen.h"
#include "storage/text_items.h"

namespace {
std::optional<std::string> askLine(const InputState& input, const std::string& question) {
  showPrompt(input, question);
  return readLine();
}

bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::optional<std::string> askText(const InputState& input, const std::string& question) {
  const std::optional<std::string> line = askLine(input, question);
  if (!line) return std::nullopt;
  ItemReader reader;
  openItemText(reader, *line);
  std::string item = readTextItem(reader);
  closeItemFile(reader);
  return item;
}

std::optional<int32_t> askInteger(const InputState& input, const std::string& question) {
  const std::optional<std::string> line = askLine(input, question);
  if (!line) return std::nullopt;
  ItemReader reader;
  openItemText(reader, *line);
  const int32_t value = readIntItem(reader);
  closeItemFile(reader);
  return value;
}

bool parseWholeNumber(const std::string& text, int32_t& value) {
  size_t i = 0, end = text.size();
  while (i < end && blank(text[i])) ++i;
  while (end > i && blank(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Blank text or a lone sign has no digits.
  if (i == end) return false;
  int64_t magnitude = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // One past INT32_MAX is let through so that -2147483648 can pass; the check after the sign
    // refuses +2147483648. Stopping here also keeps a long run of digits from overflowing
    // magnitude.
    if (magnitude > int64_t(INT32_MAX) + 1) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX || signedValue < INT32_MIN) return false;
  // Written only on success, so a refused answer keeps its value of 0.
  value = int32_t(signedValue);
  return true;
}

WholeNumberAnswer askWholeNumber(const InputState& input, const std::string& question) {
  WholeNumberAnswer answer;
  const std::optional<std::string> line = askLine(input, question);
  if (!line) {
    answer.cancelled = true;
    return answer;
  }
  answer.typed = *line;
  answer.whole = parseWholeNumber(*line, answer.value);
  return answer;
}
