#include "app/dialogue.h"

#include "platform/draw.h"
#include "platform/screen.h"

namespace {
constexpr size_t kDetailColumns = 48;  // what fits inside the message box
}

bool askYesNo(const InputState& input, const std::string& question) {
  showPrompt(input, question);
  for (;;) {
    const int c = waitKey();
    if (c == 'y' || c == 'Y') return true;
    if (c == 'n' || c == 'N') return false;
  }
}

bool askAnyKeyYes(const InputState& input, const std::string& question) {
  showPrompt(input, question);
  const int c = waitKey();
  return c == 'y' || c == 'Y';
}

std::string askLine(const InputState& input, const std::string& question) {
  showPrompt(input, question);
  return readLine();
}

void tellUser(const InputState& input, const std::string& message, const std::string& detail) {
  showPrompt(input, message);
  if (Image* s = screenImage()) {
    const int x = input.screenCentreX - 192, y = input.screenCentreY + 12;
    for (size_t line = 0; line < 2 && line * kDetailColumns < detail.size(); ++line)
      drawText(s, x, y + 10 * int(line), detail.substr(line * kDetailColumns, kDetailColumns));
    drawText(s, x, input.screenCentreY + 30, "Press a key");
  }
  waitKey();
}
