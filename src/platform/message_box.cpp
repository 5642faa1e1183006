/*
 * Breaks text into short lines and draws them as a centred, bordered box. drawMessageBox wraps the
 * message and the detail, leaves out lines until the rest fits the target's height, then derives
 * the box's edges and text rows from how many remain. Everything is placed before the first pixel
 * is drawn, and the row for an answer goes back to the caller.
 */
#include "platform/message_box.h"

#include <algorithm>

#include "platform/draw.h"
#include "platform/image.h"
#include "platform/screen.h"

namespace {
constexpr int kHalfWidth = 200, kRow = 10;
constexpr uint32_t kBoxFill = 0xFF1E1E1E, kBoxBorder = 0xFF646464;
}  // namespace

// Zero columns, empty text or nothing but spaces give no lines.
std::vector<std::string> wrapText(const std::string& text, size_t columns) {
  std::vector<std::string> lines;
  if (columns == 0) return lines;
  size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && text[start] == ' ') ++start;  // a line never begins with the break's space
    if (start >= text.size()) break;
    if (text.size() - start <= columns) {
      lines.push_back(text.substr(start));
      break;
    }
    // The search starts one past the line's last column, so a word that ends exactly there stays
    // whole: "aaa bbb" at 3 columns gives "aaa" and "bbb".
    size_t end = text.rfind(' ', start + columns);
    if (end == std::string::npos || end <= start) end = start + columns;
    std::string line = text.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    start = end;
  }
  return lines;
}

int drawMessageBox(Image* target, int cx, int cy, const MessageBoxText& text, uint32_t textColour) {
  if (target && target == screenImage()) giveBackScreenParts();
  std::vector<std::string> message = wrapText(text.message, kMessageBoxColumns);
  if (message.empty()) message.emplace_back();
  const std::vector<std::string> detail = wrapText(text.detail, kMessageBoxColumns);
  // A box taller than the window would hide its own top: the lines that do not fit are left out.
  const int rows = int(message.size() + detail.size()) + (text.footer.empty() ? 0 : 2);
  const int fitRows = target ? std::max(1, (target->height - 80) / kRow) : rows;
  const int extra = std::max(0, rows - fitRows);
  // Detail lines go first, from the end, then message lines, but one message line stays. The
  // footer is kept.
  size_t detailShown = detail.size() - std::min(detail.size(), size_t(extra));
  size_t messageShown = message.size() - std::min(message.size() - 1, size_t(std::max(0, extra - int(detail.size()))));

  // Without detail or footer, one line at cy 240 starts at 236 in a box from 200 to 280; with two,
  // the first starts at 231.
  const int firstY = cy - 4 - (kRow / 2) * (int(messageShown) - 1);
  int y = firstY + kRow * int(messageShown) + 6;  // the row below the message, as an answer's
  const int answerY = y + kRow * int(detailShown);
  const int footerY = answerY + (text.footer.empty() ? 0 : 8);
  const int bottom = std::max(cy + 40, (text.footer.empty() ? answerY + 8 : footerY + 8) + 20);
  fillBox(target, cx - kHalfWidth, firstY - 36, cx + kHalfWidth, bottom, kBoxFill);
  drawBox(target, cx - kHalfWidth, firstY - 36, cx + kHalfWidth, bottom, kBoxBorder);
  for (size_t i = 0; i < messageShown; ++i)
    drawText(target, cx - 4.0 * double(message[i].size()), firstY + kRow * int(i), message[i], textColour);
  const int left = cx - kHalfWidth + 8;
  for (size_t i = 0; i < detailShown; ++i, y += kRow) drawText(target, left, y, detail[i], textColour);
  if (!text.footer.empty()) drawText(target, left, footerY, text.footer, textColour);
  return answerY;
}
