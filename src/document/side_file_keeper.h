#pragma once
#include <functional>
#include <optional>
#include <string>

// Whoever keeps state in a file beside the project (storage/side_files.h) registers one of
// these on the Document, so every save, snapshot and load handles the file without knowing
// whose it is.
struct SideFileKeeper {
  std::string suffix;  // ".video": the file is dir/NAME.video; listed in sideFileSuffixes()
  // The file's bytes as the state stands now; nothing when there is no such state (a user's
  // save then leaves an older file alone, a snapshot holds none).
  std::function<std::optional<std::string>()> write;
  // A user's save removes an older file when write() gives nothing: the state is gone (a
  // project saved without a clip must not open another project's clip of the same name).
  bool clearedWhenAbsent = false;
  // After a load or an undo: the bytes the project's file held, or null when it has none
  // (a project made before the file existed). May be empty when nothing is to be restored.
  std::function<void(const std::string* bytes)> read;
};
