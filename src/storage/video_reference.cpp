/*
 * Converts a clip reference to and from its small side file, and loads it from disk. Writing gives
 * one record, followed by a second with the path percent-encoded when the item format would alter
 * it. Parsing reads all the items first, then runs one chain of checks whose first failure becomes
 * the message, and the caller's reference is assigned only when all have passed. Loading adds the
 * file checks and puts the path in front of that message.
 */
#include "storage/video_reference.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "storage/side_files.h"
#include "storage/text_items.h"

std::string videoReferencePath(const std::string& dir, const std::string& name) {
  return sideFilePath(dir, name, kVideoReferenceSuffix);
}

namespace {
// The item format has no escapes: a path holding what it cannot carry is given again,
// exactly, in a record of its own with those bytes written as %XX.
constexpr const char* kExactPathTag = "exact path";

bool needsExactRecord(const std::string& path) {
  for (unsigned char c : path)
    if (c == '"' || c == '\r' || c == '\n' || c == '%') return true;
  return false;
}

// The path a"b%c becomes a%22b%25c, which holds nothing the item writer would replace.
std::string percentEncoded(const std::string& path) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (c == '"' || c == '\r' || c == '\n' || c == '%') {
      out += '%';
      // The loop variable is unsigned, so the shift gives 0 to 15 even for bytes above 127.
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool percentDecoded(const std::string& text, std::string& path) {
  path.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      path += text[i];
      continue;
    }
    // Both digits must be inside the text: "%41" passes with i + 2 = 2 and size 3, while "%4" is
    // refused.
    if (i + 2 >= text.size()) return false;
    const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    path += char(high * 16 + low);
    i += 2;
  }
  return true;
}

// A whole number as the file writes one: an optional minus and digits, nothing else.
bool wholeNumber(const std::string& text, int64_t& value) {
  // A lone "-" keeps i at 0 and then fails the digit test.
  size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  // Twelve digits cannot overflow int64_t, yet leave room for values past int32_t, which the
  // caller can then refuse by range.
  if (i >= text.size() || text.size() - i > 12) return false;
  value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  return true;
}
}  // namespace

std::string videoReferenceText(const VideoReference& reference) {
  ItemWriter writer;
  writeTextItem(writer, reference.clipPath);
  writeIntItem(writer, reference.startFrame);
  writeIntItem(writer, reference.step);
  endItemRecord(writer);
  // The first record is written in either case, with the quotes and line ends in its path
  // replaced; the second restores the exact bytes.
  if (needsExactRecord(reference.clipPath)) {
    writeTextItem(writer, kExactPathTag);
    writeTextItem(writer, percentEncoded(reference.clipPath));
    endItemRecord(writer);
  }
  return writer.out;
}

bool parseVideoReference(const std::string& bytes, VideoReference& reference, std::string* why) {
  ItemReader reader;
  openItemText(reader, bytes);
  VideoReference read;
  read.clipPath = readTextItem(reader);
  // Read as text, because readIntItem would take "3x" as 3 and a missing item as 0, hiding the
  // damage.
  const std::string start = readTextItem(reader), step = readTextItem(reader);
  std::string tag, exact;
  if (!itemsAtEnd(reader)) {
    tag = readTextItem(reader);
    exact = readTextItem(reader);
  }
  // Anything left after the optional second record makes the file invalid.
  const bool more = !itemsAtEnd(reader);
  closeItemFile(reader);
  int64_t startFrame = 0, stepFrames = 0;
  std::string problem;
  // The order matters: emptiness is told apart from bad form first, and the range checks at the
  // end need the numbers that wholeNumber fills in. The exact-path test also does work, as
  // percentDecoded replaces the path from the first record with the decoded one.
  if (read.clipPath.empty() && start.empty() && step.empty() && !more) {
    problem = "is empty";
  } else if (bytes.find('\0') != std::string::npos || !wholeNumber(start, startFrame) || !wholeNumber(step, stepFrames) ||
      more || (!tag.empty() && tag != kExactPathTag)) {
    problem = "is not a clip reference (one line: \"clip path\",start frame,step)";
  } else if (read.clipPath.empty()) {
    problem = "names no clip";
  } else if (!tag.empty() && !percentDecoded(exact, read.clipPath)) {
    problem = "has a damaged exact path";
  } else if (startFrame < 0 || startFrame > INT32_MAX) {
    problem = "has a start frame of " + start + ", which no clip has";
  } else if (stepFrames < 1 || stepFrames > kMaxVideoStep) {
    problem = "has a step of " + step + " (1 to " + std::to_string(kMaxVideoStep) + ")";
  }
  if (!problem.empty()) {
    if (why) *why = problem;
    return false;
  }
  read.startFrame = int32_t(startFrame);
  read.step = int32_t(stepFrames);
  // Assigned only here, so a failed parse leaves the caller's reference as it was.
  reference = read;
  return true;
}

bool loadVideoReference(VideoReference& reference, const std::string& dir, const std::string& name,
                        std::string* why) {
  const std::string path = videoReferencePath(dir, name);
  std::error_code error;
  // A folder or other non-regular entry of that name is treated like a missing file, with `why`
  // untouched.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const auto size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  // The size is checked before the bytes are read, so an oversized file is never loaded into
  // memory.
  if (error || size > kMaxSideFileBytes || !in) {
    if (why) *why = path + " cannot be read";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string problem;
  if (!parseVideoReference(bytes, reference, &problem)) {
    if (why) *why = path + " " + problem;
    return false;
  }
  return true;
}
