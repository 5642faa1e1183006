#pragma once
#include <string>
#include "document/document.h"
#include "storage/project_load.h"

// Opens saves/<name> at start-up: loads it, makes the working Images and records the
// first snapshot. On failure the Document is unchanged and `why` says what was wrong;
// `notice` names the cells that could not be read whole.
bool openProject(Document& document, const std::string& name, std::string* why = nullptr,
                 std::string* notice = nullptr);
// The same for a project already read (it is released either way).
bool openLoadedProject(Document& document, LoadedProject& project, std::string* why = nullptr);
