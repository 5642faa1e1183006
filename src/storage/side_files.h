#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Files beside a project, dir/NAME<suffix>, for what its project file cannot hold (the clip
// reference, layer properties, frame durations, tags, the palette, the reference framing).
// A save stages them in its own transaction, after the cells and before the project file;
// undo snapshots carry them like any save; every load reads the ones it knows into
// LoadedProject::sideFiles. A build that does not know a suffix never reads its file, so a
// project made with it still opens there, its cells intact.
//
// Adding one takes three small steps:
//   1. its suffix goes in sideFileSuffixes() (side_files.cpp): loads read, journals accept
//      and sweeps clear only these names;
//   2. its bytes go into every save: register a SideFileKeeper (document/side_file_keeper.h)
//      on Document::sideFileKeepers whose write() makes them from the state it keeps, or,
//      for data the Document itself holds, add them in planSideFiles (save_plan.cpp);
//   3. what a load found (the bytes, or nothing for a project made before the file) is
//      given to the keeper's read() after every load and undo.
struct SideFile {
  std::string suffix;  // ".video"
  std::string bytes;   // the whole file, in the item format
};

// Every suffix this build writes and reads, in the order they are staged.
const std::vector<std::string>& sideFileSuffixes();
bool knownSideFileSuffix(const std::string& suffix);
// A side file is a few records: anything far larger is not one and is not read.
constexpr size_t kMaxSideFileBytes = size_t(4) << 20;

std::string sideFilePath(const std::string& dir, const std::string& name, const std::string& suffix);
// The file of that suffix among `files`, or null.
const SideFile* findSideFile(const std::vector<SideFile>& files, const std::string& suffix);
