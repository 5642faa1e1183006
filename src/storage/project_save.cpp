#include "storage/project_save.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "document/cell_file_cache.h"
#include "storage/file_stamp.h"
#include "storage/png_codec.h"
#include "storage/project_paths.h"
#include "storage/scaled_png.h"
#include "storage/save_transaction.h"
#include "storage/text_items.h"

namespace {

enum class SaveKind { Cell, ScaledCell, ProjectFile };

struct SaveStep {
  SaveKind kind;
  int frame = 0, layer = 0;
  std::string path;
};

std::vector<SaveStep> planSave(const Document& document, const std::string& dir, const std::string& name,
                               bool exportScaled) {
  std::vector<SaveStep> plan;
  for (int f = 0; f < frameCount(document); ++f) {
    for (int l = 0; l < static_cast<int>(document.cells[f].size()); ++l) {
      plan.push_back({SaveKind::Cell, f, l, cellPngPath(dir, name, f, l)});
    }
  }
  if (exportScaled) {
    for (int f = 0; f < frameCount(document); ++f) {
      for (int l = 0; l < static_cast<int>(document.cells[f].size()); ++l) {
        plan.push_back({SaveKind::ScaledCell, f, l, scaledCellPngPath(dir, name, f, l)});
      }
    }
  }
  // Last, so that whatever names the cells only appears once they are all in place.
  plan.push_back({SaveKind::ProjectFile, 0, 0, projectFilePath(dir, name)});
  return plan;
}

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

constexpr int kScaledFactor = 6;

bool stagePng(SaveTransaction& save, int folder, const std::string& file, const Image* image) {
  std::vector<unsigned char> png;
  return encodePng(image, png) && save.stage(folder, file, png.data(), png.size());
}

void setWhy(std::string* why, const std::string& dir, const std::string& name, const std::string& problem) {
  if (why) *why = "Could not save project " + dir + "/" + name + ": " + problem;
}

// The cells of a snapshot that no file holds yet (edited or new since the last one): they are
// certainly encoded, so that is started first, beside the links of the others.
std::vector<char> cellsNoFileHolds(const Document& document, const CellFileCache* cache, const std::string& projectKey,
                                   const std::vector<SaveStep>& plan) {
  std::vector<char> aside(plan.size(), 0);
  for (size_t i = 0; i < plan.size(); ++i) {
    const SaveStep& step = plan[i];
    if (step.kind != SaveKind::Cell) continue;
    const uint64_t revision =
        cache && !document.externalCells ? cellRevision(document.changes, document.cells[step.frame][step.layer]) : 0;
    if (cache && cache->damaged.count(step.path)) continue;  // kept beside when replaced: done in order
    if (revision && cache->holders.count(revision)) continue;
    const CellFile* known = revision ? knownCellFile(*cache, projectKey, step.frame, step.layer) : nullptr;
    if (known && known->revision == revision) continue;
    aside[i] = 1;
  }
  return aside;
}

// Encodes and stages the marked cells on helper threads while the caller links or keeps the
// others, so that a snapshot after a small change costs about one encode instead of one encode
// plus a link for every other cell. The order of the renames among cells does not matter:
// the project file, staged after finish(), still comes last.
class AsideEncodes {
 public:
  AsideEncodes(SaveTransaction& save, int folder, const Document& document, const std::string& name,
               const std::vector<SaveStep>& plan, const std::vector<char>& marked)
      : save_(save), folder_(folder), document_(document), name_(name), plan_(plan) {
    for (size_t i = 0; i < marked.size(); ++i)
      if (marked[i]) steps_.push_back(i);
    if (steps_.empty()) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency() / 2);
    const size_t helpers = std::min<size_t>({steps_.size(), cores, 4});
    try {
      for (size_t t = 0; t < helpers; ++t) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // No thread to be had: whatever is left is done by finish() on this one.
    }
  }
  ~AsideEncodes() { finish(); }
  AsideEncodes(const AsideEncodes&) = delete;
  AsideEncodes& operator=(const AsideEncodes&) = delete;
  // Waits for the helpers (or does the work itself); false when a cell could not be staged.
  bool finish() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    work();
    return !failed_;
  }

 private:
  void work() {
    for (size_t k; (k = next_++) < steps_.size();) {
      const SaveStep& step = plan_[steps_[k]];
      if (failed_) return;
      if (!stagePng(save_, folder_, cellPngName(name_, step.frame, step.layer), document_.cells[step.frame][step.layer]))
        failed_ = true;
    }
  }
  SaveTransaction& save_;
  int folder_;
  const Document& document_;
  const std::string& name_;
  const std::vector<SaveStep>& plan_;
  std::vector<size_t> steps_;
  std::vector<std::thread> threads_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> failed_{false};
};

// The cells of this save and what became of each.
struct CellOutcome {
  int frame = 0, layer = 0;
  std::string path;
  uint64_t revision = 0;
  bool known = false;  // the final file's stamp is known (left in place, or a link)
  FileStamp stamp;
  bool onDamaged = false;        // the damaged file found there is left as it is
  bool damagedReplaced = false;  // it was kept beside and the cell written
};

// What the save leaves known: the project's cells as written, and for the revisions the
// document holds, the files that hold them. Files of revisions no cell holds are forgotten,
// so the record stays the size of the document and its snapshots.
void rememberWrittenCells(CellFileCache* cache, const Document& document, const std::vector<CellOutcome>& cells,
                          const std::string& dir, const std::string& name, bool snapshot) {
  if (!cache) return;
  const std::string key = cacheProjectKey(dir, name);
  if (snapshot) {
    cache->snapshots.insert(key);
  } else {
    cache->snapshots.erase(key);
    std::erase(cache->snapshotLists, key);
  }
  auto& files = cache->projects[key];
  files.assign(size_t(frameCount(document)), std::vector<CellFile>(size_t(layerCount(document)), CellFile{}));
  for (const CellOutcome& c : cells) {
    if (c.damagedReplaced) cache->damaged.erase(c.path);
    if (c.onDamaged || !c.revision) continue;  // still the damaged file, or a lent cell: nothing to reuse
    CellFile file{c.revision, c.stamp};
    if (!c.known && !readFileStamp(c.path, file.stamp)) continue;
    files[size_t(c.frame)][size_t(c.layer)] = file;
    rememberHolder(*cache, c.revision, dir, c.path, file.stamp);
  }
  std::unordered_set<uint64_t> live;
  for (const auto& frame : document.cells) {
    for (const Image* cell : frame) live.insert(cellRevision(document.changes, cell));
  }
  std::erase_if(cache->holders, [&](const auto& entry) { return !live.count(entry.first); });
  if (snapshot) keepSnapshotList(*cache, dir, key);
}

// A name beside `file` that nothing has yet, for the bytes of a damaged file.
std::string freeDamagedName(FileLayer& files, FileLayer::Handle folder, const std::string& file) {
  std::string keep = file + ".damaged";
  for (int n = 1; files.entryKind(folder, keep) != EntryKind::None && n < 1000; ++n)
    keep = file + ".damaged" + std::to_string(n);
  return keep;
}

// The folder of `path` relative to dir, when it lies inside it.
bool folderWithin(const std::string& path, const std::string& dir, std::string& relative, std::string& file) {
  std::string folder;
  splitPath(path, folder, file);
  if (folder == dir) {
    relative.clear();
    return true;
  }
  if (folder.size() <= dir.size() + 1 || folder.compare(0, dir.size(), dir) != 0 || folder[dir.size()] != '/')
    return false;
  relative = folder.substr(dir.size() + 1);
  return true;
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

std::vector<std::string> projectSavePaths(const Document& document, const std::string& dir, const std::string& name,
                                          bool exportScaled) {
  std::vector<std::string> paths;
  for (const SaveStep& step : planSave(document, dir, name, exportScaled)) paths.push_back(step.path);
  return paths;
}

std::string projectJournalName(const std::string& name) { return name + ".saving"; }

bool projectJournalNames(const std::string& name, const std::string& folder, const std::string& file) {
  if (folder.empty()) return file == name + ".rsc";
  return folder == name || folder.compare(0, name.size() + 1, name + "/") == 0;
}

bool finishInterruptedProjectSave(FileLayer& files, const std::string& dir, const std::string& name,
                                  std::string* why) {
  return finishInterruptedSave(
      files, dir, projectJournalName(name),
      [&](const std::string& folder, const std::string& file) { return projectJournalNames(name, folder, file); },
      why);
}

bool saveProject(const Document& document, const std::string& dir, const std::string& name, bool exportScaled,
                 std::string* why) {
  SaveOptions options;
  options.exportScaled = exportScaled;
  return saveProject(document, dir, name, options, why);
}

bool saveProject(const Document& document, const std::string& dir, const std::string& name,
                 const SaveOptions& options, std::string* why) {
  if (why) why->clear();
  if (!projectNameAcceptable(name)) {
    setWhy(why, dir, name, projectNameRefusal(name));
    return false;
  }
  const int layers = layerCount(document);
  bool gridWhole = frameCount(document) > 0 && layers > 0 && imageSizeAcceptable(document.width, document.height);
  for (const auto& frame : document.cells) {
    if (static_cast<int>(frame.size()) != layers) gridWhole = false;
    for (const Image* cell : frame) {
      if (!cell || cell->width != document.width || cell->height != document.height) gridWhole = false;
    }
  }
  if (!gridWhole) {
    setWhy(why, dir, name, "the document has no complete grid of cells to save");
    return false;
  }

  FileLayer& files = options.files ? *options.files : systemFileLayer();
  std::string problem;
  if (!finishInterruptedProjectSave(files, dir, name, &problem)) {
    setWhy(why, dir, name, problem);
    return false;
  }
  SaveTransaction save(files, dir, options.snapshot ? Durability::Unflushed : Durability::Flushed,
                       options.snapshot ? std::string() : projectJournalName(name));
  const int home = save.folder("");
  const int project = home < 0 ? -1 : save.folder(name);
  const int scaled = project < 0 || !options.exportScaled ? -1 : save.folder(name + "/scaled");
  if (project < 0 || (options.exportScaled && scaled < 0)) {
    setWhy(why, dir, name, save.failure());
    return false;
  }
  FolderHandle homeFolder = openFolderPath(files, dir, false);
  FolderHandle projectFolder = openFolderPath(files, projectFolderPath(dir, name), false);
  if (!options.snapshot && homeFolder && projectFolder) {
    // What a save that stopped before its journal left behind.
    sweepTemporaries(files, homeFolder.get(), [&](const std::string& file) {
      return file == name + ".rsc" || file == projectJournalName(name);
    });
    sweepTemporaries(files, projectFolder.get(), [](const std::string&) { return true; });
    FolderHandle scaledFolder(files, files.openFolder(projectFolder.get(), "scaled", false));
    if (scaledFolder) sweepTemporaries(files, scaledFolder.get(), [](const std::string&) { return true; });
  }

  CellFileCache* cache = document.cellFiles.get();
  const std::string projectKey = cacheProjectKey(dir, name);
  SnapshotHolderCheck snapshotCheck;
  SnapshotHolderCheck* check = options.snapshot ? &snapshotCheck : nullptr;
  // With no project file naming the folder (a snapshot's number is cleared before it is
  // written again), links may go straight to the cells' names: nothing reads them until the
  // project file comes, last.
  const bool linkInPlace = options.snapshot && homeFolder && files.entryKind(homeFolder.get(), name + ".rsc") == EntryKind::None;
  std::vector<CellOutcome> cells;
  std::vector<SaveStep> scaledSteps;
  const std::vector<SaveStep> plan = planSave(document, dir, name, options.exportScaled);
  const std::vector<char> encodeAside =
      options.snapshot && !options.files ? cellsNoFileHolds(document, cache, projectKey, plan) : std::vector<char>();
  AsideEncodes aside(save, project, document, name, plan, encodeAside);
  bool ok = true;
  for (size_t i = 0; i < plan.size(); ++i) {
    const SaveStep& step = plan[i];
    if (step.kind == SaveKind::ProjectFile) {
      continue;  // staged after the x6 copies, so it is renamed into place last
    } else if (step.kind == SaveKind::Cell && !encodeAside.empty() && encodeAside[i]) {
      CellOutcome outcome;  // being encoded and staged on another thread
      outcome.frame = step.frame;
      outcome.layer = step.layer;
      outcome.path = step.path;
      outcome.revision = cache && !document.externalCells ? cellRevision(document.changes, document.cells[step.frame][step.layer]) : 0;
      cells.push_back(outcome);
    } else if (step.kind == SaveKind::Cell) {
      const Image* cell = document.cells[step.frame][step.layer];
      const std::string file = cellPngName(name, step.frame, step.layer);
      CellOutcome outcome;
      outcome.frame = step.frame;
      outcome.layer = step.layer;
      outcome.path = step.path;
      // Lent cells change in the skeleton module's hands, unseen: they are always encoded.
      outcome.revision = cache && !document.externalCells ? cellRevision(document.changes, cell) : 0;
      const uint64_t* damaged = nullptr;
      if (cache && !cache->damaged.empty()) {
        const auto found = cache->damaged.find(step.path);
        if (found != cache->damaged.end()) damaged = &found->second;
      }
      if (damaged && outcome.revision && *damaged == outcome.revision) {
        outcome.onDamaged = true;  // not edited since the load: the file stays as it was found
        cells.push_back(outcome);
        continue;
      }
      const CellFile* known =
          outcome.revision && !damaged ? knownCellFile(*cache, projectKey, step.frame, step.layer) : nullptr;
      if (known && known->revision == outcome.revision &&
          (check ? check->stillThere(step.path, known->stamp) : stampMatches(step.path, known->stamp))) {
        outcome.known = true;  // the file there already holds these pixels
        outcome.stamp = known->stamp;
        cells.push_back(outcome);
        continue;
      }
      const RevisionHolder* holder = outcome.revision && !damaged ? holderOf(*cache, outcome.revision, dir, check) : nullptr;
      bool staged = false;
      std::string fromFolder, fromFile;
      if (holder && options.snapshot && holder->dir == dir && folderWithin(holder->path, dir, fromFolder, fromFile)) {
        const int from = save.folder(fromFolder);
        staged = from >= 0 && ((linkInPlace && save.linkInPlace(project, file, from, fromFile)) ||
                               save.stageLink(project, file, from, fromFile));
        if (staged) {
          outcome.known = true;  // one file under two names: same identity, size and time
          outcome.stamp = holder->stamp;
        }
      } else if (holder) {
        // Another project's file, or this one's from a snapshot: copied, so no two projects share a file.
        std::string folder, source;
        splitPath(holder->path, folder, source);
        FolderHandle at = openFolderPath(files, folder, false);
        std::vector<unsigned char> bytes;
        staged = at && files.readFile(at.get(), source, size_t(holder->stamp.size), bytes) &&
                 bytes.size() == holder->stamp.size && save.stage(project, file, bytes.data(), bytes.size());
      }
      if (!staged) staged = stagePng(save, project, file, cell);
      if (staged && damaged && projectFolder) {
        save.keepReplaced(freeDamagedName(files, projectFolder.get(), file));
        outcome.damagedReplaced = true;
      }
      ok = staged;
      cells.push_back(outcome);
    } else {
      scaledSteps.push_back(step);  // encoded all at once on every core, below
    }
    if (!ok) break;
  }
  if (!aside.finish()) ok = false;
  if (ok && !scaledSteps.empty()) {
    std::vector<const Image*> pictures;
    for (const SaveStep& step : scaledSteps) pictures.push_back(document.cells[step.frame][step.layer]);
    ok = encodeScaledPngs(
        pictures, kScaledFactor,
        [&](int i, const ByteWriter& png) {
          const SaveStep& step = scaledSteps[size_t(i)];
          return save.stageWritten(scaled, cellPngName(name, step.frame, step.layer), png);
        },
        options.progress);
  }
  if (ok) {
    const std::string text = projectFileText(document);
    ok = save.stage(home, name + ".rsc", text.data(), text.size());
  }
  if (!ok || !save.commit()) {
    // Whatever was staged goes with the transaction, unless its journal is to finish it.
    const std::string failure = save.failure().empty() ? "there is not enough memory" : save.failure();
    setWhy(why, dir, name, failure + (save.leftUnfinished() ? "" : "; the saved project was left as it was"));
    return false;
  }
  rememberWrittenCells(cache, document, cells, dir, name, options.snapshot);
  return true;
}
