#include "app/command_line.h"

#include <cctype>

#include "app/video_options.h"
#include "storage/name_text.h"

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
  if (const std::string text = nameTextRefusal(rest); !text.empty()) {
    result.why = "Not a project name (" + text + ")";
    return result;
  }
  result.usable = true;
  result.directory = argument.substr(0, p);
  result.name = rest;
  return result;
}

namespace {
bool takesValue(const std::string& option) {
  return option == "--video" || option == "--video-step" || option == "--data-dir";
}
}  // namespace

std::string windowArgumentsProblem(const std::vector<std::string>& arguments) {
  bool haveProject = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (takesValue(a)) {
      // A following option is not the value: "--video --video-step 2" lost its path.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 1].rfind("--", 0) == 0)
        return a + " needs a value";
      ++i;
      continue;
    }
    if (a.rfind("--video=", 0) == 0 || a.rfind("--video-step=", 0) == 0) continue;  // checked below
    if (a.size() > 1 && a[0] == '-') return "unknown option " + a;
    if (haveProject) return "one project at a time: " + a + " is one too many";
    const ProjectArgument project = parseProjectArgument(a);
    if (!project.usable) {
      std::string why = project.why;
      if (!why.empty()) why[0] = char(std::tolower(static_cast<unsigned char>(why[0])));
      return a + ": " + why + " (give DIR/saves/NAME.rsc)";
    }
    haveProject = true;
  }
  // The clip options' own checks of their values.
  return parseRunArguments(arguments).problem;
}

std::string askedForText(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (takesValue(a)) {
      ++i;  // a value is never a request: --video --help.mp4
      continue;
    }
    if (a == "--help" || a == "-h" || a == "--version") return a;
  }
  return {};
}
