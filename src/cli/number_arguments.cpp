/*
 * Parses command-line numbers strictly: characters are checked first, because strtol and strtod
 * would accept leading spaces and plus signs, then the range. A number is stored only once it
 * passes.
 */
#include "cli/number_arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool parseWholeNumber(const std::string& text, long low, long high, long& value) {
  if (text.empty() || text.size() > 18) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (!digit && !(i == 0 && text[i] == '-' && text.size() > 1)) return false;
  }
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < low || v > high) return false;
  value = v;
  return true;
}

bool parseDecimal(const std::string& text, double low, double high, double& value) {
  if (text.empty() || text.size() > 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // The end check catches what the character filter lets through: 1.2.3 stops at its second dot,
  // and a lone dot converts nothing.
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < low || v > high) return false;
  value = v;
  return true;
}

bool parseSize(const std::string& text, long high, long& width, long& height) {
  // Splitting at the first x means 32x48x2 fails on its second part, 48x2.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return parseWholeNumber(text.substr(0, x), 1, high, width) && parseWholeNumber(text.substr(x + 1), 1, high, height);
}
