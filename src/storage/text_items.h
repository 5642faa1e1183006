#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The item format every data file shares: items separated by commas or line ends
// (CR LF or LF); leading spaces and tabs skipped; text items optionally quoted;
// reading past the end (or from a file that could not be opened) gives 0 and "".
// The reader streams the file, so a huge file never lands in memory whole.
struct ItemReader {
  std::FILE* file = nullptr;
  const char* text = nullptr;  // or a string in memory
  size_t textSize = 0, textPos = 0;
  bool atEnd = true;
};

// False when the file cannot be opened; the reader then reads as empty.
bool openItemFile(ItemReader& reader, const std::string& path);
void openItemText(ItemReader& reader, const std::string& text);  // the string must outlive the reader
void closeItemFile(ItemReader& reader);

// Longest text item or raw line kept; the rest of a longer one is skipped.
constexpr size_t kMaxItemLength = 4096;

int32_t readIntItem(ItemReader& reader);      // fractions and exponents round half to even
double readNumberItem(ItemReader& reader);    // not a number gives 0
float readFloatItem(ItemReader& reader);
std::string readTextItem(ItemReader& reader);
std::string readRawLine(ItemReader& reader);  // the rest of the line, without its line end
bool itemsAtEnd(ItemReader& reader);          // nothing but blanks and separators remain

// "%.7g" with a trailing "." removed.
std::string formatItemFloat(double value);

// Writes records: a comma after every item but the last, CR LF after the last.
struct ItemWriter {
  std::string out;
  bool recordOpen = false;
};
void writeIntItem(ItemWriter& writer, int64_t value);
void writeFloatItem(ItemWriter& writer, double value);
void writeTextItem(ItemWriter& writer, const std::string& value);  // in double quotes
void endItemRecord(ItemWriter& writer);
