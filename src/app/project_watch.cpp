#include "app/project_watch.h"

#include "storage/file_stamp.h"
#include "storage/project_paths.h"

void watchProjectFile(ProjectFileWatch& watch, const std::string& name) {
  watch.name = name;
  watch.stamp = FileStamp{};
  watch.existed = readFileStamp(projectFilePath("saves", name), watch.stamp);
}

bool projectFileChangedElsewhere(const ProjectFileWatch& watch, const std::string& name) {
  if (watch.name.empty() || watch.name != name) return false;
  FileStamp now;
  // Removed since: nothing of the other run's is lost by writing it again.
  if (!readFileStamp(projectFilePath("saves", name), now)) return false;
  return !watch.existed || !(now == watch.stamp);
}
