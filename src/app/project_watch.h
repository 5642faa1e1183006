#pragma once
#include <string>

#include "document/cell_file_cache.h"

// The project file as this run last opened, loaded or saved it: another run working in the
// same folder may have saved over it since, and a save here would throw that work away.
struct ProjectFileWatch {
  std::string name;  // empty: none watched yet
  bool existed = false;  // no file of that name was there: a new project
  FileStamp stamp;
};

// Notes saves/NAME.rsc as it is on disk now.
void watchProjectFile(ProjectFileWatch& watch, const std::string& name);
// Whether saves/NAME.rsc is no longer the file this run last opened or saved under that name.
bool projectFileChangedElsewhere(const ProjectFileWatch& watch, const std::string& name);
