/*
 * Decides whether a name may become a path: userNameRefusal holds the shared rules and both yes/no
 * checks go through it, so the verdict and the message shown cannot disagree.
 */
#include "skeleton/safe_names.h"

#include <cctype>

#include "storage/name_text.h"

bool isPlainFileName(const std::string& name) {
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
  return isAcceptableUserName(name);
}

bool isAcceptableUserName(const std::string& name) { return userNameRefusal(name).empty(); }

std::string userNameRefusal(const std::string& name) {
  if (name.empty()) return "no name was given";
  if (name[0] == '/' || name[0] == '\\') return "a name may not start with / or \\";
  // Refused anywhere in the name, so "a..b" fails too.
  if (name.find("..") != std::string::npos) return "a name may not hold \"..\"";
  if (name.find(':') != std::string::npos) return "a name may not hold \":\"";
  return nameTextRefusal(name);
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts matter because toupper is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
