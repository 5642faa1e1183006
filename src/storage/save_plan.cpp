#include "storage/save_plan.h"

#include <unordered_map>

#include "storage/file_stamp.h"
#include "storage/project_paths.h"
#include "storage/text_items.h"
#include "storage/timing_file.h"

namespace {

bool stampMatches(const std::string& path, const FileStamp& stamp) {
  FileStamp now;
  return readFileStamp(path, now) && now == stamp;
}

// Whether the files of a snapshot's holders are still the ones this run wrote there. Such a
// file is only ever replaced, never written into, so its identity in one read of its folder
// tells, instead of a status query per cell; elsewhere (no identities) each file is stamped.
class SnapshotHolderCheck {
 public:
  bool stillThere(const std::string& path, const FileStamp& stamp) {
    if (stamp.fileId == 0) return stampMatches(path, stamp);
    std::string folder, file;
    splitPath(path, folder, file);
    auto listed = folders_.find(folder);
    if (listed == folders_.end()) {
      Listing listing;
      listing.read = readFolderFileIds(folder, listing.ids);
      listed = folders_.emplace(folder, std::move(listing)).first;
    }
    if (!listed->second.read) return stampMatches(path, stamp);
    const auto found = listed->second.ids.find(file);
    return found != listed->second.ids.end() && found->second == stamp.fileId;
  }

 private:
  struct Listing {
    bool read = false;
    std::unordered_map<std::string, uint64_t> ids;
  };
  std::unordered_map<std::string, Listing> folders_;
};

// A valid file that holds `revision`: one in `dir` first (it may be linked), else any other.
// A snapshot's own folder is checked by `check`; a user's files (which other programs may
// write into) are stamped one by one.
const RevisionHolder* holderOf(const CellFileCache& cache, uint64_t revision, const std::string& dir,
                               SnapshotHolderCheck* check) {
  const auto found = cache.holders.find(revision);
  if (found == cache.holders.end()) return nullptr;
  const RevisionHolder* other = nullptr;
  for (const RevisionHolder& holder : found->second) {
    const bool ours = check && holder.dir == dir;
    if (!(ours ? check->stillThere(holder.path, holder.stamp) : stampMatches(holder.path, holder.stamp))) continue;
    if (holder.dir == dir) return &holder;
    if (!other) other = &holder;
  }
  return other;
}

bool inside(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() + 1 && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

void setWhy(std::string* why, const std::string& dir, const std::string& name, const std::string& problem) {
  if (why) *why = "Could not save project " + dir + "/" + name + ": " + problem;
}

bool gridWhole(const Document& document) {
  const int layers = layerCount(document);
  if (frameCount(document) == 0 || layers == 0 || !imageSizeAcceptable(document.width, document.height)) return false;
  for (const auto& frame : document.cells) {
    if (static_cast<int>(frame.size()) != layers) return false;
    for (const Image* cell : frame)
      if (!cell || cell->width != document.width || cell->height != document.height) return false;
  }
  return true;
}

// How the cell gets its file: left, kept damaged, linked or copied from a file known to hold
// its revision, else encoded.
void planCell(const Document& document, const CellFileCache* cache, const std::string& projectKey,
              SnapshotHolderCheck* check, const SavePlan& plan, PlannedCell& cell) {
  // Lent cells change in the skeleton module's hands, unseen: they are always encoded.
  const Image* image = document.cells[cell.frame][cell.layer];
  cell.revision = cache && !document.externalCells ? cellRevision(document.changes, image) : 0;
  const uint64_t* damaged = nullptr;
  if (cache && !cache->damaged.empty()) {
    const auto found = cache->damaged.find(cell.path);
    if (found != cache->damaged.end()) damaged = &found->second;
  }
  if (damaged) {
    if (cell.revision && *damaged == cell.revision) {
      cell.source = CellSource::KeepDamaged;  // not edited since the load: the file stays as it was found
    } else {
      cell.replacesDamaged = true;  // encoded, the damaged bytes kept beside
    }
    return;
  }
  if (!cell.revision) return;
  const CellFile* known = knownCellFile(*cache, projectKey, cell.frame, cell.layer);
  if (known && known->revision == cell.revision &&
      (check ? check->stillThere(cell.path, known->stamp) : stampMatches(cell.path, known->stamp))) {
    cell.source = CellSource::Keep;
    cell.holder = {plan.dir, cell.path, known->stamp};
    return;
  }
  const RevisionHolder* holder = holderOf(*cache, cell.revision, plan.dir, check);
  if (!holder) return;
  cell.holder = *holder;
  // Within a run's own snapshots one file may stand under two names; any other file is
  // copied, so no two projects share a file.
  cell.source = plan.snapshot && holder->dir == plan.dir && inside(holder->path, plan.dir) ? CellSource::Link
                                                                                           : CellSource::Copy;
}

}  // namespace

std::string projectFileText(const Document& document) {
  ItemWriter writer;
  writeIntItem(writer, document.width);
  writeIntItem(writer, document.height);
  writeIntItem(writer, lastFrameIndex(document));
  writeIntItem(writer, lastLayerIndex(document));
  endItemRecord(writer);
  writeIntItem(writer, document.currentFrame);
  writeIntItem(writer, document.currentLayer);
  writeFloatItem(writer, document.zoom);
  endItemRecord(writer);
  writeIntItem(writer, document.panX);
  writeIntItem(writer, document.panY);
  endItemRecord(writer);
  return writer.out;
}

std::vector<SideFile> planSideFiles(const Document& document, const std::vector<SideFile>& extra) {
  std::vector<SideFile> files;
  for (const std::string& suffix : sideFileSuffixes()) {
    if (const SideFile* given = findSideFile(extra, suffix)) {
      files.push_back(*given);
      continue;
    }
    // The Document's own: always written, so a save of defaults replaces an older file.
    if (suffix == kTimingSuffix) {
      files.push_back({suffix, timingFileText(document.records)});
      continue;
    }
    for (const SideFileKeeper& keeper : document.sideFileKeepers) {
      if (keeper.suffix != suffix || !keeper.write) continue;
      if (std::optional<std::string> bytes = keeper.write()) files.push_back({suffix, std::move(*bytes)});
      break;
    }
  }
  return files;
}

bool planProjectSave(const Document& document, const std::string& dir, const std::string& name,
                     const SaveOptions& options, SavePlan& plan, std::string* why) {
  plan = SavePlan{};
  if (why) why->clear();
  if (!projectNameAcceptable(name)) {
    setWhy(why, dir, name, projectNameRefusal(name));
    return false;
  }
  if (!gridWhole(document)) {
    setWhy(why, dir, name, "the document has no complete grid of cells to save");
    return false;
  }
  plan.dir = dir;
  plan.name = name;
  plan.snapshot = options.snapshot;
  plan.exportScaled = options.exportScaled;
  FileLayer& files = options.files ? *options.files : systemFileLayer();
  if (options.snapshot) {
    FolderHandle home = openFolderPath(files, dir, false);
    plan.linkInPlace = home && files.entryKind(home.get(), name + ".rsc") == EntryKind::None;
  }

  const CellFileCache* cache = document.caches.cellFiles.get();
  const std::string projectKey = cacheProjectKey(dir, name);
  SnapshotHolderCheck snapshotCheck;
  SnapshotHolderCheck* check = options.snapshot ? &snapshotCheck : nullptr;
  // A snapshot's cells that no file holds yet are certainly encoded: on helper threads,
  // beside the links of the others, so a snapshot after a small change costs about one encode.
  const bool aside = options.snapshot && !options.files;
  for (int f = 0; f < frameCount(document); ++f) {
    for (int l = 0; l < layerCount(document); ++l) {
      PlannedCell cell;
      cell.frame = f;
      cell.layer = l;
      cell.path = cellPngPath(dir, name, f, l);
      planCell(document, cache, projectKey, check, plan, cell);
      if (aside && cell.source == CellSource::Encode && !cell.replacesDamaged) cell.source = CellSource::EncodeAside;
      plan.cells.push_back(std::move(cell));
    }
  }
  plan.sideFiles = planSideFiles(document, options.sideFiles);
  for (const std::string& suffix : sideFileSuffixes()) {
    if (findSideFile(plan.sideFiles, suffix)) continue;
    bool cleared = options.snapshot;
    for (const SideFileKeeper& keeper : document.sideFileKeepers)
      if (keeper.suffix == suffix && keeper.clearedWhenAbsent) cleared = true;
    if (cleared) plan.sideFilesCleared.push_back(suffix);
  }
  plan.projectFileText = projectFileText(document);
  return true;
}
