/*
 * Settles which folder the editor works in and fills it from the installed share folder. The
 * program's path leads to findShareFolder, whose result chooseWorkingFolder weighs against the
 * arguments and the current folder. That step changes nothing on disk; it returns a decision, and
 * prepareWorkingFolder does the creating and copying. A folder counts as furnished when it holds a
 * gui/ directory.
 */
#include "app/working_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/command_line.h"
#include "app/video_options.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// A missing or unreadable folder gives false here, not an exception.
bool hasGui(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder / "gui", error);
}

// getenv gives null for an unset variable, which a std::string cannot be built from; unset and
// empty look the same to the callers.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string currentExecutablePath(const char* argv0) {
#ifdef _WIN32
  char buffer[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // A result of MAX_PATH means the name was cut short, so it is not used and argv0 takes over.
  if (n > 0 && n < MAX_PATH) return std::string(buffer, n);
#else
  std::error_code error;
  // On Linux this link names the running binary; where it cannot be read, argv0 is used.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
#endif
  return argv0 ? argv0 : "";
}

std::string findShareFolder(const std::string& exePath) {
  if (exePath.empty()) return "";
  std::error_code error;
  const fs::path bin = fs::absolute(fs::path(exePath), error).parent_path();
  // For /usr/bin/rotopix this tries /usr/share/rotopix first and then /usr/bin.
  for (const fs::path& candidate : {bin.parent_path() / "share" / "rotopix", bin})
    if (hasGui(candidate)) return candidate.lexically_normal().string();
  return "";
}

std::string userWorkingFolder() {
#ifdef _WIN32
  const std::string base = environment("LOCALAPPDATA");
  return base.empty() ? "" : (fs::path(base) / "rotopix").string();
#else
  const std::string data = environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, since it would mean another place in each current folder.
  if (!data.empty() && fs::path(data).is_absolute()) return (fs::path(data) / "rotopix").string();
  const std::string home = environment("HOME");
  return home.empty() ? "" : (fs::path(home) / ".local" / "share" / "rotopix").string();
#endif
}

WorkingFolderChoice chooseWorkingFolder(const std::vector<std::string>& arguments, const std::string& shareFolder) {
  WorkingFolderChoice choice;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != "--data-dir") {
      choice.arguments.push_back(arguments[i]);
      continue;
    }
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
      choice.usable = false;
      choice.why = "--data-dir needs a folder";
      return choice;
    }
    // The last --data-dir wins; neither the option nor its folder reaches choice.arguments.
    choice.folder = arguments[++i];
  }
  if (!choice.folder.empty()) {
    choice.changeTo = true;
    return choice;
  }
  // A project on the command line brings its own working folder (the one above saves/),
  // which the start-up changes to; an installed program gives it gui/ when it has none.
  const std::string named = parseRunArguments(choice.arguments).project;
  if (!named.empty()) {
    const ProjectArgument project = parseProjectArgument(named);
    if (project.usable) {
      const std::string dir = project.directory.empty() ? "." : project.directory;
      // changeTo stays false in this branch: the folder may need filling, but the change to it is
      // left to the project's own start-up.
      if (!shareFolder.empty() && !hasGui(dir)) choice.folder = dir;
      return choice;
    }
  }
  std::error_code error;
  // Without a share folder there is nothing to copy from, so the current folder is kept even when
  // it has no gui/.
  if (hasGui(fs::current_path(error)) || shareFolder.empty()) return choice;
  choice.folder = userWorkingFolder();
  choice.changeTo = true;
  if (choice.folder.empty()) {
    choice.usable = false;
    choice.why = "no gui/ here and no home folder to prepare a working folder in (use --data-dir)";
  }
  return choice;
}

bool prepareWorkingFolder(const std::string& folder, const std::string& shareFolder, std::string& why) {
  std::error_code error;
  fs::create_directories(folder, error);
  // The check is on what exists now, because create_directories also returns false for a folder
  // that was already there.
  if (!fs::is_directory(folder, error)) {
    why = "cannot make the working folder " + folder;
    return false;
  }
  if (shareFolder.empty()) return true;
  for (fs::directory_iterator it(shareFolder, error), end; !error && it != end; it.increment(error)) {
    const fs::path target = fs::path(folder) / it->path().filename();
    std::error_code exists;
    // An existing target is skipped as a whole, so files missing inside it are not added.
    if (fs::exists(target, exists) || !it->is_directory(exists)) continue;  // only gui/ and the default folders
    fs::copy(it->path(), target, fs::copy_options::recursive, error);
    if (error) {
      why = "cannot copy " + it->path().string() + " into " + folder + ": " + error.message();
      return false;
    }
  }
  // The loop also ends when reading the folder fails; this tells that apart from a normal end.
  if (error) {
    why = "cannot read " + shareFolder + ": " + error.message();
    return false;
  }
  return true;
}
