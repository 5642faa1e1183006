#pragma once
#include <string>
#include <vector>

// What the command-line argument names: a project inside a folder called "saves".
struct ProjectArgument {
  bool usable = false;
  std::string directory;  // the folder above "saves"; empty: the working directory
  std::string name;       // the project's name inside "saves"
  std::string why;        // when not usable
};

// "<dir>/saves/<name>.rsc" (either slash). The name ends at the first ".rsc"; it must be a
// plain file name, so an argument can never reach outside its "saves" folder.
ProjectArgument parseProjectArgument(const std::string& argument);

// A project name that stays inside its folder: not empty, no slashes, not "." or "..".
bool isPlainProjectName(const std::string& name);

// The window program's arguments, read before any window opens: the first that cannot be
// used (an unknown option, an option without its value, a value out of range, an argument
// that is not a project, a second project), as one line; empty when all can be used.
std::string windowArgumentsProblem(const std::vector<std::string>& arguments);
// --help, -h or --version anywhere among them: the text is printed and no window opens.
std::string askedForText(const std::vector<std::string>& arguments);
