#pragma once
// Readable names for the cases of a parameterised test, instead of their index and raw bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>

// "layer 1 shows where layer 0 is blank" -> "Layer1ShowsWhereLayer0IsBlank": a test name may
// hold letters, digits and '_' only.
// Numbers that follow each other keep an '_' between them ("mouse 500 460" -> "Mouse500_460").
inline std::string caseName(std::string_view text) {
  std::string name;
  bool wordStart = true;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u)) {
      wordStart = true;
      continue;
    }
    if (wordStart && std::isdigit(u) && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
      name += '_';
    name += wordStart ? static_cast<char>(std::toupper(u)) : c;
    wordStart = false;
  }
  return name.empty() ? "Unnamed" : name;
}

// A number for caseName, which would drop a minus sign.
inline std::string signedText(int n) {
  if (n >= 0) return std::to_string(n);
  std::string text = "minus ";
  text += std::to_string(-static_cast<long long>(n));
  return text;
}

// caseName of the parts, one word each.
inline std::string caseName(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) {
    text += part;
    text += ' ';
  }
  return caseName(std::string_view(text));
}

// For cases that describe themselves in a `what` member.
struct NamedByWhat {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.what);
  }
};
