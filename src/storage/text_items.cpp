#include "storage/text_items.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "storage/atomic_file.h"

namespace {

constexpr int kEnd = -1;

constexpr size_t kChunkSize = 1 << 16;

// Loads the next chunk of a file; false at its end.
bool refill(ItemReader& reader) {
  if (!reader.file) return false;
  reader.chunkStart += reader.textSize;
  reader.chunk.resize(kChunkSize);
  const size_t got = std::fread(reader.chunk.data(), 1, kChunkSize, reader.file);
  reader.chunk.resize(got);
  reader.textSize = got;
  reader.textPos = 0;
  return got > 0;
}

// A file's text is its current chunk, found afresh each time so a copied reader stays sound.
const char* textOf(const ItemReader& reader) { return reader.file ? reader.chunk.data() : reader.text; }

int peekChar(ItemReader& reader) {
  if (reader.textPos < reader.textSize) return static_cast<unsigned char>(textOf(reader)[reader.textPos]);
  // Once the end is found it is not asked for again: files cut short are read past their end
  // item after item, and each refill costs a read call and clearing the chunk.
  if (!reader.atEnd && refill(reader)) return static_cast<unsigned char>(textOf(reader)[0]);
  reader.atEnd = true;
  return kEnd;
}

void skipChar(ItemReader& reader) {
  if (reader.textPos < reader.textSize) ++reader.textPos;
}

bool isLineEnd(int c) { return c == '\n' || c == '\r'; }
bool isBlank(int c) { return c == ' ' || c == '\t'; }

void skipBlanks(ItemReader& reader) {
  while (isBlank(peekChar(reader))) skipChar(reader);
}

// CR LF, LF, or a lone CR (a file cut after its CR still ends its line there).
void skipLineEnd(ItemReader& reader) {
  const int c = peekChar(reader);
  if (c == '\r') {
    skipChar(reader);
    if (peekChar(reader) == '\n') skipChar(reader);
  } else if (c == '\n') {
    skipChar(reader);
  }
}

void skipSeparator(ItemReader& reader) {
  const int c = peekChar(reader);
  if (c == ',') {
    skipChar(reader);
  } else if (isLineEnd(c)) {
    skipLineEnd(reader);
  }
}

void keep(std::string& out, int c) {
  if (out.size() < kMaxItemLength) out.push_back(static_cast<char>(c));
}

// One item's text: quoted (quotes removed) or up to its separator; a numeric item also
// ends at a blank. The item's trailing blanks and separator are consumed.
std::string readItem(ItemReader& reader, bool numeric) {
  std::string out;
  skipBlanks(reader);
  int c = peekChar(reader);
  if (c == kEnd) return out;
  if (c == '"') {
    skipChar(reader);
    // An unclosed quote ends at the line end, so one stray quote cannot swallow the file.
    while ((c = peekChar(reader)) != kEnd && c != '"' && !isLineEnd(c)) {
      keep(out, c);
      skipChar(reader);
    }
    if (c == '"') skipChar(reader);
    while ((c = peekChar(reader)) != kEnd && c != ',' && !isLineEnd(c)) skipChar(reader);
    skipSeparator(reader);
    return out;
  }
  while ((c = peekChar(reader)) != kEnd && c != ',' && !isLineEnd(c) && !(numeric && isBlank(c))) {
    keep(out, c);
    skipChar(reader);
  }
  skipBlanks(reader);
  skipSeparator(reader);
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The longest leading decimal number of text; hexadecimal, "inf" and "nan" are not numbers here.
double parseNumber(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  size_t start = 0;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '+') start = 1;
    ++i;
  }
  size_t digits = 0;
  while (i < n && isDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    const size_t exponentStart = j;
    while (j < n && isDigit(text[j])) ++j;
    if (j > exponentStart) end = j;
  }
  const char* first = text.data() + start;
  const char* last = text.data() + end;
  double value = 0.0;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small gives 0, as a careful strtod would.
    const bool negative = text[0] == '-';
    const std::string_view body(first, last - first);
    const size_t e = body.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (result.ec != std::errc()) return 0.0;
  return value;
}

}  // namespace

bool openItemFile(ItemReader& reader, const std::string& path) {
  closeItemFile(reader);
  reader.file = std::fopen(path.c_str(), "rb");
  reader.atEnd = reader.file == nullptr;
  return reader.file != nullptr;
}

void openItemText(ItemReader& reader, const std::string& text) {
  closeItemFile(reader);
  reader.text = text.data();
  reader.textSize = text.size();
  reader.textPos = 0;
  reader.atEnd = text.empty();
}

void closeItemFile(ItemReader& reader) {
  if (reader.file) std::fclose(reader.file);
  reader = ItemReader{};
}

double readNumberItem(ItemReader& reader) { return parseNumber(readItem(reader, true)); }

int32_t readIntItem(ItemReader& reader) {
  const double value = readNumberItem(reader);
  if (std::isnan(value)) return 0;
  // nearbyint rounds halves to even in the default rounding mode.
  const double rounded = std::nearbyint(value);
  if (rounded >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (rounded <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

float readFloatItem(ItemReader& reader) { return static_cast<float>(readNumberItem(reader)); }

std::string readTextItem(ItemReader& reader) { return readItem(reader, false); }

std::string readRawLine(ItemReader& reader) {
  std::string out;
  int c;
  while ((c = peekChar(reader)) != kEnd && !isLineEnd(c)) {
    keep(out, c);
    skipChar(reader);
  }
  skipLineEnd(reader);
  return out;
}

bool itemsAtEnd(ItemReader& reader) {
  const auto onlySeparators = [](int c) { return isBlank(c) || c == ',' || isLineEnd(c); };
  const uint64_t here = reader.chunkStart + reader.textPos;
  if (reader.itemAheadEnd > here) return false;  // that item is still ahead
  const char* text = textOf(reader);
  for (size_t i = reader.textPos; i < reader.textSize; ++i) {
    if (!onlySeparators(static_cast<unsigned char>(text[i]))) {
      reader.itemAheadEnd = reader.chunkStart + i + 1;
      return false;
    }
  }
  if (!reader.file) return true;
  // Look beyond the current chunk without disturbing it, then come back.
  const long position = std::ftell(reader.file);
  if (position < 0) return true;
  bool result = true;
  int c;
  for (uint64_t offset = uint64_t(position); (c = std::getc(reader.file)) != EOF; ++offset) {
    if (!onlySeparators(c)) {
      reader.itemAheadEnd = offset + 1;
      result = false;
      break;
    }
  }
  std::clearerr(reader.file);
  std::fseek(reader.file, position, SEEK_SET);
  return result;
}

std::string formatItemFloat(double value) {
  char buffer[64];
  // to_chars with precision 7 in general form is "%.7g" without the locale's decimal mark.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  std::string text(buffer, result.ptr);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

namespace {
void beginItem(ItemWriter& writer) {
  if (writer.recordOpen) writer.out += ',';
  writer.recordOpen = true;
}
}  // namespace

void writeIntItem(ItemWriter& writer, int64_t value) {
  beginItem(writer);
  writer.out += std::to_string(value);
}

void writeFloatItem(ItemWriter& writer, double value) {
  beginItem(writer);
  writer.out += formatItemFloat(static_cast<double>(static_cast<float>(value)));
}

void writeTextItem(ItemWriter& writer, const std::string& value) {
  beginItem(writer);
  writer.out += '"';
  for (const char c : value) {
    if (c == '"') {
      writer.out += '\'';
    } else if (c == '\r' || c == '\n') {
      writer.out += ' ';
    } else {
      writer.out += c;
    }
  }
  writer.out += '"';
}

void endItemRecord(ItemWriter& writer) {
  writer.out += "\r\n";
  writer.recordOpen = false;
}

bool saveItemFile(ItemWriter& writer, const std::string& path, std::string* why) {
  if (writer.recordOpen) endItemRecord(writer);
  return writeFileAtomically(path, writer.out.data(), writer.out.size(), why);
}
