#pragma once
#include <string>
#include <vector>

struct Image;

// The centred box of every prompt and message: 400 pixels wide, as tall as its text needs.
constexpr int kMessageBoxColumns = 48;  // 8-pixel columns inside its border

// Splits text into lines of at most `columns` characters, at spaces where it can and
// inside a word only when the word alone is longer than a line.
std::vector<std::string> wrapText(const std::string& text, size_t columns);

// The whole text of one box: the message (each line centred), then left-aligned detail lines,
// then a last line (such as "Press a key") below a gap. A message of one line sits where it
// always has, just above the centre; more lines grow the box.
struct MessageBoxText {
  std::string message, detail, footer;
};
// Draws the box at (centreX, centreY) and gives the top of the row just below the message
// and details, where a typed answer goes.
int drawMessageBox(Image* target, int centreX, int centreY, const MessageBoxText& text, uint32_t textColour);
