// The item reader on any bytes: read from memory and from a file it gives the same items
// (also with a chunk boundary inside the input), every read makes progress, the end reads
// as 0 and "", nothing kept is longer than the limit, and what the writer writes reads back.
#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "storage/text_items.h"

namespace {

fuzz::Sandbox* sandbox = nullptr;

using Item = std::variant<int32_t, double, float, std::string, bool>;

bool sameItem(const Item& a, const Item& b) {
  if (a.index() != b.index()) return false;
  if (const double* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return std::memcmp(x, &y, sizeof y) == 0;
  }
  if (const float* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return std::memcmp(x, &y, sizeof y) == 0;
  }
  return a == b;
}

bool onlySeparators(std::string_view rest) {
  for (const char c : rest)
    if (c != ' ' && c != '\t' && c != ',' && c != '\r' && c != '\n') return false;
  return true;
}

// One read chosen by the step and the input's first bytes, so the fuzzer steers the mix.
Item readOne(ItemReader& reader, int op) {
  switch (op) {
    case 0: return readIntItem(reader);
    case 1: return readNumberItem(reader);
    case 2: return readFloatItem(reader);
    case 3: return readTextItem(reader);
    case 4: return readRawLine(reader);
    default: return itemsAtEnd(reader);
  }
}

// text is everything the reader holds; with a filler in front, one read takes the filler.
std::vector<Item> readAll(ItemReader& reader, const std::string& text, bool filler, size_t bodySize,
                          const uint8_t* ops, size_t opCount, bool inMemory) {
  std::vector<Item> items;
  if (filler) readTextItem(reader);
  // Every read but itemsAtEnd consumes at least one byte before the end, so this many
  // consuming reads must reach it.
  size_t consuming = 0;
  int previous = 0;
  for (size_t step = 0; consuming <= bodySize + 1; ++step) {
    int op = (ops[step % opCount] + step) % 6;
    if (op == 5 && previous == 5) op = 3;  // never only looking
    previous = op;
    items.push_back(readOne(reader, op));
    if (op != 5) ++consuming;
    if (const std::string* s = std::get_if<std::string>(&items.back())) {
      fuzz::check(s->size() <= kMaxItemLength, "an item longer than the limit was kept");
      if (op == 4) fuzz::check(s->find_first_of("\r\n") == std::string::npos, "a raw line kept its line end");
    }
    if (inMemory && op == 5) {
      const bool expected = onlySeparators(std::string_view(text).substr(reader.textPos));
      fuzz::check(std::get<bool>(items.back()) == expected, "itemsAtEnd disagrees with the bytes left");
    }
  }
  fuzz::check(itemsAtEnd(reader), "the reader did not reach the end");
  fuzz::check(readIntItem(reader) == 0 && readTextItem(reader).empty() && readRawLine(reader).empty(),
              "reading past the end gave something");
  return items;
}

void compareMemoryAndFile(const std::string& body, size_t filler, const uint8_t* ops, size_t opCount) {
  // A quoted item of `filler` bytes in front puts the file reader's chunk boundary inside the input.
  std::string text;
  if (filler) text = '"' + std::string(filler - 3, 'f') + "\"\n";
  text += body;
  ItemReader memory;
  openItemText(memory, text);
  const std::vector<Item> fromMemory = readAll(memory, text, filler != 0, body.size(), ops, opCount, true);
  closeItemFile(memory);

  sandbox->write("items.txt", text);
  ItemReader file;
  fuzz::check(openItemFile(file, sandbox->path("items.txt")), "cannot open the written file");
  const std::vector<Item> fromFile = readAll(file, text, filler != 0, body.size(), ops, opCount, false);
  closeItemFile(file);
  fuzz::check(fromMemory.size() == fromFile.size(), "memory and file give different item counts");
  for (size_t i = 0; i < fromMemory.size(); ++i)
    fuzz::check(sameItem(fromMemory[i], fromFile[i]), "memory and file give different items");
}

// The writer's records read back as the values written (texts as the writer documents them).
void checkRoundTrip(const std::string& body) {
  std::vector<std::string> texts;
  std::vector<int32_t> numbers;
  size_t start = 0;
  while (start <= body.size() && texts.size() < 8) {
    const size_t zero = body.find('\0', start);
    const std::string piece = body.substr(start, zero == std::string::npos ? std::string::npos : zero - start);
    texts.push_back(piece);
    int32_t n = 0;
    std::memcpy(&n, (piece + std::string(4, '\x5a')).data(), 4);
    numbers.push_back(n);
    if (zero == std::string::npos) break;
    start = zero + 1;
  }
  ItemWriter writer;
  for (size_t i = 0; i < texts.size(); ++i) {
    writeTextItem(writer, texts[i]);
    writeIntItem(writer, numbers[i]);
    writeFloatItem(writer, static_cast<float>(numbers[i]) / 64.0f);
    endItemRecord(writer);
  }
  ItemReader reader;
  openItemText(reader, writer.out);
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string expected;
    for (const char c : texts[i]) expected += c == '"' ? '\'' : (c == '\r' || c == '\n') ? ' ' : c;
    if (expected.size() > kMaxItemLength) expected.resize(kMaxItemLength);
    fuzz::check(readTextItem(reader) == expected, "a written text item read back differently");
    fuzz::check(readIntItem(reader) == numbers[i], "a written integer read back differently");
    const float value = static_cast<float>(numbers[i]) / 64.0f;
    const float back = readFloatItem(reader);
    fuzz::check(std::fabs(back - value) <= std::fabs(value) * 1e-6f, "a written number read back too far off");
  }
  fuzz::check(itemsAtEnd(reader), "the written records left items over");
  closeItemFile(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!sandbox) sandbox = new fuzz::Sandbox;
  const std::string body(reinterpret_cast<const char*>(data), size);
  static const uint8_t noOps[1] = {0};
  const uint8_t* ops = size ? data : noOps;
  const size_t opCount = size ? std::min<size_t>(size, 16) : 1;
  compareMemoryAndFile(body, 0, ops, opCount);
  // The file reader reads 64 KiB at a time: land the boundary up to 7 bytes into the input.
  // Reading the filler is slow, so only inputs whose first byte asks for it pay for it.
  if (size && data[0] == 0xFF) compareMemoryAndFile(body, (size_t(1) << 16) - size % 8, ops, opCount);
  checkRoundTrip(body);
  return 0;
}
