/*
 * Each question is drawn once and then a blocking read takes the answer, so the calling loop
 * stands still until the user replies.
 */
#include "app/dialogue.h"

#include "platform/draw.h"
#include "platform/message_box.h"
#include "platform/screen.h"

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

std::optional<std::string> askLine(const InputState& input, const std::string& question) {
  showPrompt(input, question);
  return readLine();
}

void tellUser(const InputState& input, const std::string& message, const std::string& detail) {
  // With no screen image the box is skipped, but the key is still waited for below.
  if (Image* s = screenImage())
    drawMessageBox(s, input.screenCentreX, input.screenCentreY, {message, detail, "Press a key"}, screen().foreground);
  waitKey();
}
