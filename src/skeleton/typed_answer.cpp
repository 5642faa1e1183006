#include "skeleton/typed_answer.h"

#include "platform/screen.h"
#include "storage/text_items.h"

namespace {
std::string askLine(const InputState& input, const std::string& question) {
  showPrompt(input, question);
  return readLine();
}
}  // namespace

std::string askText(const InputState& input, const std::string& question) {
  const std::string line = askLine(input, question);
  ItemReader reader;
  openItemText(reader, line);
  std::string item = readTextItem(reader);
  closeItemFile(reader);
  return item;
}

int32_t askInteger(const InputState& input, const std::string& question) {
  const std::string line = askLine(input, question);
  ItemReader reader;
  openItemText(reader, line);
  const int32_t value = readIntItem(reader);
  closeItemFile(reader);
  return value;
}
