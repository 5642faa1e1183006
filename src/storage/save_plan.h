#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/cell_file_cache.h"
#include "document/document.h"
#include "storage/file_layer.h"
#include "storage/side_files.h"

struct SaveOptions {
  bool exportScaled = false;
  // An undo snapshot: not flushed (only the order of its renames is kept) and free to share
  // files with the run's other snapshots. A user's project never shares a file.
  bool snapshot = false;
  FileLayer* files = nullptr;  // the system's when null
  // Told how many of the x6 copies are encoded so far (on the calling thread).
  std::function<void(int done, int total)> progress;
  // Side files to stage besides those the Document's keepers give (a keeper's file of the
  // same suffix gives way to one named here).
  std::vector<SideFile> sideFiles;
};

// How one cell of a save gets its file.
enum class CellSource {
  Encode,       // encoded from its pixels
  EncodeAside,  // the same, on a helper thread beside the others (a snapshot's new cells)
  Keep,         // the file at its place already holds these pixels
  KeepDamaged,  // the damaged file found there stays as it is: the cell was not edited since
  Link,         // a second name for a file of this run's snapshots that holds it
  Copy,         // the bytes of another file that holds it (another project's, or a snapshot's)
};

struct PlannedCell {
  int frame = 0, layer = 0;
  std::string path;       // where it goes
  uint64_t revision = 0;  // its revision, 0 for a lent cell (nothing is known of those)
  CellSource source = CellSource::Encode;
  RevisionHolder holder;  // the file kept, linked or copied (its stamp for Keep)
  bool replacesDamaged = false;  // the damaged file there is kept beside as NAME.png.damaged
};

// Everything a save of dir/name will write, decided before anything is written.
struct SavePlan {
  std::string dir, name;
  bool snapshot = false, exportScaled = false;
  // Links may go straight to the cells' names: no project file names the folder until the
  // new one comes, last (a snapshot's number is cleared before it is written again).
  bool linkInPlace = false;
  std::vector<PlannedCell> cells;  // frame by frame, layers within a frame
  std::vector<SideFile> sideFiles;           // staged after the cells and their x6 copies
  // Stale files of suffixes the save has not: all of a snapshot's, and a user's save's whose
  // keeper asks for it (removed once the new set is in place).
  std::vector<std::string> sideFilesCleared;
  std::string projectFileText;                // staged last
};

// The plan of a save, or false (why says what) when the Document cannot be saved as it is.
// Reads the stamps of files the cache knows, writes nothing.
bool planProjectSave(const Document& document, const std::string& dir, const std::string& name,
                     const SaveOptions& options, SavePlan& plan, std::string* why = nullptr);

// The side files every save of the Document stages: those its own data makes, those its
// keepers give, then the options' own, in the order of sideFileSuffixes().
std::vector<SideFile> planSideFiles(const Document& document, const std::vector<SideFile>& extra);

// The project file's three lines.
std::string projectFileText(const Document& document);
