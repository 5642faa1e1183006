#pragma once
#include <string>
#include <vector>

// Where the editor runs. It reads gui/ and the defaults from its working folder and writes
// saves/, temp/ and render/ there. A source checkout prepares workspace/ with
// scripts/prepare_workspace.sh; an installed rotopix finds gui/ and the defaults in its
// share folder (<prefix>/share/rotopix, beside <prefix>/bin) and prepares a working folder
// from them: the one named by --data-dir, or else, when the current folder has no gui/,
// a folder of the user's own ($XDG_DATA_HOME/rotopix, ~/.local/share/rotopix, or
// %LOCALAPPDATA%\rotopix on Windows).

struct WorkingFolderChoice {
  std::vector<std::string> arguments;  // the command line without --data-dir DIR
  std::string folder;                  // the folder to prepare; empty: nothing to do
  bool changeTo = false;               // and to change to (a project argument's folder is changed to later)
  bool usable = true;
  std::string why;                     // when not usable
};

// The installed share folder for the program at exePath, or empty when there is none.
std::string findShareFolder(const std::string& exePath);
// The per-user working folder, or empty when no home folder is known.
std::string userWorkingFolder();
// Decides from the arguments, the current folder and the share folder.
WorkingFolderChoice chooseWorkingFolder(const std::vector<std::string>& arguments, const std::string& shareFolder);
// Makes `folder` a working folder: creates it and copies gui/ and each default from the
// share folder that it does not have yet (what the user changed there is never replaced).
bool prepareWorkingFolder(const std::string& folder, const std::string& shareFolder, std::string& why);
// The running program's own path.
std::string currentExecutablePath(const char* argv0);
