#pragma once
#include <string>
#include "app/app_state.h"

// Ctrl+S: saves under the project's name, asking for one the first time; a failure is
// shown in the window.
bool saveCurrentProject(RotopixState& state);  // true when saved
// Ctrl+O: loads the project back from its file; nothing without a name. A failure is
// shown in the window and leaves the document as it was.
bool reloadCurrentProject(RotopixState& state);  // true when loaded
// Why a name cannot be a project's file name, or empty when it can.
std::string projectNameProblem(const std::string& name);
// Saves the document as saves/<name> in the PNG layout (retiring an imported project's old
// bitmaps); false, with `why`, when it could not.
bool saveUserProject(RotopixState& state, const std::string& name, std::string* why);
// After a load: says so when the project's cells came from its old bitmaps.
void tellIfImported(RotopixState& state, const std::string& name);
