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
  const char* text = nullptr;  // the string in memory
  size_t textSize = 0, textPos = 0;  // of the string, or of the file's current chunk
  bool atEnd = true;
  std::string chunk;  // a file is read in chunks of this buffer
  uint64_t chunkStart = 0;  // offset of the current chunk in the file
  // One past the offset where itemsAtEnd last found an item ahead (0: none known), so asking
  // again before reading that far costs nothing and a run of blanks is scanned once.
  uint64_t itemAheadEnd = 0;
};

// False when the file cannot be opened; the reader then reads as empty.
bool openItemFile(ItemReader& reader, const std::string& path);
void openItemText(ItemReader& reader, const std::string& text);  // the string must outlive the reader
void closeItemFile(ItemReader& reader);

// Longest text item or raw line kept; the rest of a longer one is skipped.
constexpr size_t kMaxItemLength = 4096;

// A numeric item ends at a comma, line end, space or tab. Its longest leading number
// (sign, digits, point, exponent) is taken; an item without one reads as 0.
int32_t readIntItem(ItemReader& reader);      // fractions and exponents round half to even; clamped to int32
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
void writeFloatItem(ItemWriter& writer, double value);  // as single precision
// In double quotes. The format has no escapes, so a '"' in the value is written as '\''
// and a line end as a space: the record then still reads back as the same items.
void writeTextItem(ItemWriter& writer, const std::string& value);
void endItemRecord(ItemWriter& writer);
// Writes the records to path through a temporary file renamed over it (an open record is ended
// first). On failure `why` says which file and the system's reason.
bool saveItemFile(ItemWriter& writer, const std::string& path, std::string* why = nullptr);
