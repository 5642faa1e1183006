/*
 * Text tests that decide whether a name may be used in a path, plus a letter-case-blind
 * comparison. They look only at the characters and never at the disk.
 */
#include "skeleton/safe_names.h"

#include <cctype>

namespace {
bool hasControlOrColon(const std::string& name) {
  for (unsigned char c : name)
    if (c < 32 || c == 127 || c == ':') return true;
  return false;
}
}  // namespace

bool isPlainFileName(const std::string& name) {
  if (name.empty() || hasControlOrColon(name)) return false;
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
  // Two dots are refused anywhere, so "a..b" fails as well.
  return name.find("..") == std::string::npos;
}

bool isAcceptableUserName(const std::string& name) {
  if (name.empty() || hasControlOrColon(name)) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  return name.find("..") == std::string::npos;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts matter: toupper is undefined for negative char values, which bytes above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
