#include "app/command_line.h"

namespace {
bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The first "saves" that is a whole folder name: at the start or after a separator, and
// followed by one. A plain first match would take "mysaves/" for the folder.
size_t findSavesFolder(const std::string& argument) {
  const std::string word = "saves";
  for (size_t p = argument.find(word); p != std::string::npos; p = argument.find(word, p + 1)) {
    const bool startsPart = p == 0 || isSeparator(argument[p - 1]);
    const size_t after = p + word.size();
    if (startsPart && after < argument.size() && isSeparator(argument[after])) return p;
  }
  return std::string::npos;
}
}  // namespace

bool isPlainProjectName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (isSeparator(c) || c == '\0') return false;
  return true;
}

ProjectArgument parseProjectArgument(const std::string& argument) {
  ProjectArgument result;
  const size_t p = findSavesFolder(argument);
  if (p == std::string::npos) {
    result.why = "Not a project in a saves folder";
    return result;
  }
  std::string rest = argument.substr(p + 6);
  const size_t rsc = rest.find(".rsc");
  if (rsc != std::string::npos) rest.resize(rsc);
  if (!isPlainProjectName(rest)) {
    result.why = "Not a project name: " + rest;
    return result;
  }
  result.usable = true;
  result.directory = argument.substr(0, p);
  result.name = rest;
  return result;
}
