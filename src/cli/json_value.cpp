/*
 * Turns JSON text into a tree of JsonValue by recursive descent, in one pass and without
 * backtracking. parseJson starts a Parser on the root; value() looks at one character to pick the
 * reader for an object, array, string, literal or number, and calls itself for nested items. The
 * readers share the cursor `at` and leave it just past what they read. The first failure fills
 * `why` and returns false through each caller. member() then looks up the finished tree.
 */
#include "cli/json_value.h"

#include <cstdlib>

namespace {

// The root is at depth 0, so a value at depth 32 is still read and one at 33 is refused; this
// bounds the recursion, and so the stack, whatever the input.
constexpr int kMaxDepth = 32;

struct Parser {
  explicit Parser(const std::string& text) : s(text) {}
  // A reference, not a copy: the text must outlive the parser.
  const std::string& s;
  size_t at = 0;
  std::string why;

  // Keeps only the first problem. It returns false so that a reader can report and give up in one
  // statement; the offset is where the cursor stands, which may be just past the offending
  // character.
  bool fail(const std::string& problem) {
    if (why.empty()) why = problem + " at byte " + std::to_string(at);
    return false;
  }
  void space() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
  }
  // Near the end of the text compare() sees fewer characters than the word has, so a cut-off "tru"
  // fails without reading past the end.
  bool literal(const char* word) {
    const std::string w(word);
    if (s.compare(at, w.size(), w) != 0) return fail("not JSON");
    at += w.size();
    return true;
  }
  // Splits the code point into 6-bit groups behind a lead byte that tells the length: 0xE9 becomes
  // 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
  static void putUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }
  bool hex4(unsigned& code) {
    // Checked once here, so the loop can read four characters without testing the end each time.
    if (at + 4 > s.size()) return fail("a cut-short \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s[at++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') code |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= unsigned(c - 'A' + 10);
      else return fail("a bad \\u escape");
    }
    return true;
  }
  bool string(std::string& out) {
    ++at;  // the opening quote
    while (at < s.size() && s[at] != '"') {
      const char c = s[at++];
      if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character leaves the loop and is reported below as a string that
      // does not end.
      if (at >= s.size()) break;
      const char e = s[at++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00 && s.compare(at, 2, "\\u") == 0) {
            at += 2;
            unsigned low = 0;
            if (!hex4(low)) return false;
            // Each half carries 10 bits above 0x10000: D83D and DE00 give 0x10000 + 0xF400 + 0x200
            // = 0x1F600.
            if (low >= 0xDC00 && low < 0xE000) code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          putUtf8(out, code);
          break;
        }
        default: return fail("a bad escape");
      }
    }
    if (at >= s.size()) return fail("a string that does not end");
    ++at;
    return true;
  }
  // Collects the characters a number may hold, then leaves the grammar to strtod, which must use
  // up the whole run: "1.2.3" stops at the second point and is refused.
  bool number(double& out) {
    const size_t start = at;
    if (at < s.size() && s[at] == '-') ++at;
    while (at < s.size() && ((s[at] >= '0' && s[at] <= '9') || s[at] == '.' || s[at] == 'e' || s[at] == 'E' ||
                             s[at] == '+' || s[at] == '-'))
      ++at;
    const std::string digits = s.substr(start, at - start);
    char* end = nullptr;
    out = std::strtod(digits.c_str(), &end);
    if (digits.empty() || *end != '\0') return fail("a bad number");
    return true;
  }
  // Expects `v` freshly made: null and false set no more than they must and rely on the defaults.
  // On failure `v` keeps whatever was read so far.
  bool value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return fail("nesting too deep");
    space();
    if (at >= s.size()) return fail("the text ends too soon");
    const char c = s[at];
    if (c == '{') {
      v.kind = JsonValue::Kind::Object;
      ++at;
      space();
      if (at < s.size() && s[at] == '}') return ++at, true;
      for (;;) {
        space();
        if (at >= s.size() || s[at] != '"') return fail("an object key is not a string");
        std::string key;
        if (!string(key)) return false;
        space();
        if (at >= s.size() || s[at] != ':') return fail("a ':' is missing");
        ++at;
        v.keys.push_back(std::move(key));
        v.items.emplace_back();
        // The reference to the last item stays valid, since the nested call grows that item's own
        // lists and not this one. The key went in just before, so keys and items keep matching
        // indexes.
        if (!value(v.items.back(), depth + 1)) return false;
        space();
        if (at < s.size() && s[at] == ',') { ++at; continue; }
        if (at < s.size() && s[at] == '}') return ++at, true;
        return fail("a ',' or '}' is missing");
      }
    }
    if (c == '[') {
      v.kind = JsonValue::Kind::Array;
      ++at;
      space();
      if (at < s.size() && s[at] == ']') return ++at, true;
      for (;;) {
        v.items.emplace_back();
        if (!value(v.items.back(), depth + 1)) return false;
        space();
        // Another value must follow a comma, so "[1,]" fails when the next round meets the
        // bracket.
        if (at < s.size() && s[at] == ',') { ++at; continue; }
        if (at < s.size() && s[at] == ']') return ++at, true;
        return fail("a ',' or ']' is missing");
      }
    }
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return string(v.text);
    }
    if (c == 't') { v.kind = JsonValue::Kind::Bool; v.boolean = true; return literal("true"); }
    if (c == 'f') { v.kind = JsonValue::Kind::Bool; return literal("false"); }
    if (c == 'n') return literal("null");
    // Whatever matched nothing above lands here; a stray letter gives an empty run of digits and
    // "a bad number".
    v.kind = JsonValue::Kind::Number;
    return number(v.number);
  }
};

}  // namespace

// A linear search in file order, so the first of duplicate keys wins. The pointer leads into
// `items` and lasts only while that list is unchanged.
const JsonValue* JsonValue::member(const std::string& name) const {
  if (kind != Kind::Object) return nullptr;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == name) return &items[i];
  return nullptr;
}

bool parseJson(const std::string& text, JsonValue& value, std::string& why) {
  Parser parser(text);
  value = JsonValue{};
  if (!parser.value(value, 0)) {
    why = parser.why;
    return false;
  }
  // Trailing whitespace is allowed, but a second value or other leftover text makes the whole
  // document fail.
  parser.space();
  if (parser.at != text.size()) {
    why = "text after the JSON at byte " + std::to_string(parser.at);
    return false;
  }
  return true;
}
