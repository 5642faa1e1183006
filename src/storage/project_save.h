#pragma once
#include <string>
#include <vector>

#include "document/document.h"
#include "storage/file_layer.h"
#include "storage/save_plan.h"

// Writes dir/name.rsc, one PNG per cell in dir/name/ (and the x6 copies in dir/name/scaled/
// when asked) and the side files dir/name<suffix> (storage/side_files.h) as one
// transaction: every file is written whole under a new name and flushed, a journal lists
// the renames, then the cells, the side files and last the project file are renamed into
// place. A save that stops anywhere (a full disk, a kill, a power cut) leaves either the
// previous project or, once a load has finished the journal, the new one.
// False when it could not be done; `why` then says what.
// A cell whose revision (Document::changes) has not moved since this Document last wrote or
// read a file of it is not encoded again, and its pixels are not read: a file at its place
// that holds it is left alone; any other is linked (snapshots) or copied (a user's project).
// The x6 copies are encoded on every core straight from the cells (storage/scaled_png.h).
// A cell file that a load could not read whole is left as it is until its cell is edited,
// and then kept beside as NAME.png.damaged.
// The Document's record of which files hold its cells (caches.cellFiles) is brought up to date.
bool saveProject(Document& document, const std::string& dir, const std::string& name, bool exportScaled,
                 std::string* why = nullptr);
bool saveProject(Document& document, const std::string& dir, const std::string& name, const SaveOptions& options,
                 std::string* why = nullptr);

// The write step of saveProject, for a plan made by planProjectSave: the cells' pixels are
// read from `document`, and `cache` (may be null) learns which files now hold them.
bool writeProjectSave(const Document& document, const SavePlan& plan, const SaveOptions& options,
                      CellFileCache* cache, std::string* why = nullptr);

// The files a save writes, in the order they are renamed into place: the cells frame by
// frame (layers within a frame), then the scaled cells, then the side files, then the
// project file.
std::vector<std::string> projectSavePaths(const Document& document, const std::string& dir, const std::string& name,
                                          bool exportScaled);

// The journal a save of dir/name keeps beside the project file while its renames run, and
// what it may name: the project file, its side files and anything in the project folder.
std::string projectJournalName(const std::string& name);
bool projectJournalNames(const std::string& name, const std::string& folder, const std::string& file);
// Finishes a save of dir/name that stopped during its renames (see SaveTransaction).
bool finishInterruptedProjectSave(FileLayer& files, const std::string& dir, const std::string& name,
                                  std::string* why = nullptr);
