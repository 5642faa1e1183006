#include "storage/name_text.h"

#include <cstdint>

namespace {

// The code point of the UTF-8 sequence at name[i], advancing i; -1 for a sequence that is
// not valid UTF-8 (cut short, overlong, a surrogate, past U+10FFFF).
int32_t nextCodePoint(const std::string& name, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(name[k]); };
  const uint8_t lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra = 0;
  int32_t code = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) extra = 1, code = lead & 0x1F, least = 0x80;
  else if ((lead & 0xF0) == 0xE0) extra = 2, code = lead & 0x0F, least = 0x800;
  else if ((lead & 0xF8) == 0xF0) extra = 3, code = lead & 0x07, least = 0x10000;
  else return -1;
  for (int k = 0; k < extra; ++k) {
    if (i >= name.size() || (byte(i) & 0xC0) != 0x80) return -1;
    code = (code << 6) | (byte(i++) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

bool isControl(int32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string nameTextRefusal(const std::string& name) {
  for (size_t i = 0; i < name.size();) {
    const int32_t code = nextCodePoint(name, i);
    if (code < 0) return "the name is not valid UTF-8 text";
    if (isControl(code)) return "a name may not hold a control character (a line break, a tab, ...)";
    if (code == '"') return "a name may not hold a double quote (\")";
  }
  return "";
}
