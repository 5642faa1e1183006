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
#include "storage/save_transaction.h"
#include "storage/scaled_png.h"

namespace {

constexpr int kScaledFactor = 6;

bool stagePng(SaveTransaction& save, int folder, const std::string& file, const Image* image) {
  std::vector<unsigned char> png;
  return encodePng(image, png) && save.stage(folder, file, png.data(), png.size());
}

void setWhy(std::string* why, const std::string& dir, const std::string& name, const std::string& problem) {
  if (why) *why = "Could not save project " + dir + "/" + name + ": " + problem;
}

// Encodes and stages the cells planned aside on helper threads while the caller links or
// keeps the others. The order of the renames among cells does not matter: the side files and
// the project file, staged after finish(), still come last.
class AsideEncodes {
 public:
  AsideEncodes(SaveTransaction& save, int folder, const Document& document, const SavePlan& plan)
      : save_(save), folder_(folder), document_(document), plan_(plan) {
    for (size_t i = 0; i < plan.cells.size(); ++i)
      if (plan.cells[i].source == CellSource::EncodeAside) steps_.push_back(i);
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
      const PlannedCell& cell = plan_.cells[steps_[k]];
      if (failed_) return;
      if (!stagePng(save_, folder_, cellPngName(plan_.name, cell.frame, cell.layer),
                    document_.cells[cell.frame][cell.layer]))
        failed_ = true;
    }
  }
  SaveTransaction& save_;
  int folder_;
  const Document& document_;
  const SavePlan& plan_;
  std::vector<size_t> steps_;
  std::vector<std::thread> threads_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> failed_{false};
};

// What became of each planned cell: whether its final file's stamp is known (left in place,
// or a link to a known file) and whether the file there is still the damaged one.
struct CellOutcome {
  bool known = false;
  FileStamp stamp;
  bool damagedReplaced = false;
};

// What the save leaves known: the project's cells as written, and for the revisions the
// document holds, the files that hold them. Files of revisions no cell holds are forgotten,
// so the record stays the size of the document and its snapshots.
void rememberWrittenCells(CellFileCache* cache, const Document& document, const SavePlan& plan,
                          const std::vector<CellOutcome>& outcomes) {
  if (!cache) return;
  const std::string key = cacheProjectKey(plan.dir, plan.name);
  if (plan.snapshot) {
    cache->snapshots.insert(key);
  } else {
    cache->snapshots.erase(key);
    std::erase(cache->snapshotLists, key);
  }
  auto& files = cache->projects[key];
  files.assign(size_t(frameCount(document)), std::vector<CellFile>(size_t(layerCount(document)), CellFile{}));
  for (size_t i = 0; i < plan.cells.size(); ++i) {
    const PlannedCell& c = plan.cells[i];
    const CellOutcome& outcome = outcomes[i];
    if (outcome.damagedReplaced) cache->damaged.erase(c.path);
    // Still the damaged file, or a lent cell: nothing to reuse.
    if (c.source == CellSource::KeepDamaged || !c.revision) continue;
    CellFile file{c.revision, outcome.stamp};
    if (!outcome.known && !readFileStamp(c.path, file.stamp)) continue;
    files[size_t(c.frame)][size_t(c.layer)] = file;
    rememberHolder(*cache, c.revision, plan.dir, c.path, file.stamp);
  }
  std::unordered_set<uint64_t> live;
  for (const auto& frame : document.cells) {
    for (const Image* cell : frame) live.insert(cellRevision(document.changes, cell));
  }
  std::erase_if(cache->holders, [&](const auto& entry) { return !live.count(entry.first); });
  if (plan.snapshot) keepSnapshotList(*cache, plan.dir, key);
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

bool sideFileOf(const std::string& name, const std::string& file) {
  if (file.size() <= name.size() || file.compare(0, name.size(), name) != 0) return false;
  return knownSideFileSuffix(file.substr(name.size()));
}

// Stages a linked or copied cell; false when that could not be done (it is then encoded).
bool stageFromHolder(SaveTransaction& save, FileLayer& files, const SavePlan& plan, int project,
                     const PlannedCell& cell, CellOutcome& outcome) {
  const std::string file = cellPngName(plan.name, cell.frame, cell.layer);
  if (cell.source == CellSource::Link) {
    std::string fromFolder, fromFile;
    if (!folderWithin(cell.holder.path, plan.dir, fromFolder, fromFile)) return false;
    const int from = save.folder(fromFolder);
    const bool staged = from >= 0 && ((plan.linkInPlace && save.linkInPlace(project, file, from, fromFile)) ||
                                      save.stageLink(project, file, from, fromFile));
    if (staged) {
      outcome.known = true;  // one file under two names: same identity, size and time
      outcome.stamp = cell.holder.stamp;
    }
    return staged;
  }
  std::string folder, source;
  splitPath(cell.holder.path, folder, source);
  FolderHandle at = openFolderPath(files, folder, false);
  std::vector<unsigned char> bytes;
  return at && files.readFile(at.get(), source, size_t(cell.holder.stamp.size), bytes) &&
         bytes.size() == cell.holder.stamp.size && save.stage(project, file, bytes.data(), bytes.size());
}

}  // namespace

std::vector<std::string> projectSavePaths(const Document& document, const std::string& dir, const std::string& name,
                                          bool exportScaled) {
  std::vector<std::string> paths;
  for (int f = 0; f < frameCount(document); ++f)
    for (int l = 0; l < layerCount(document); ++l) paths.push_back(cellPngPath(dir, name, f, l));
  if (exportScaled) {
    for (int f = 0; f < frameCount(document); ++f)
      for (int l = 0; l < layerCount(document); ++l) paths.push_back(scaledCellPngPath(dir, name, f, l));
  }
  for (const SideFile& side : planSideFiles(document, {})) paths.push_back(sideFilePath(dir, name, side.suffix));
  paths.push_back(projectFilePath(dir, name));
  return paths;
}

std::string projectJournalName(const std::string& name) { return name + ".saving"; }

bool projectJournalNames(const std::string& name, const std::string& folder, const std::string& file) {
  if (folder.empty()) return file == name + ".rsc" || sideFileOf(name, file);
  return folder == name || folder.compare(0, name.size() + 1, name + "/") == 0;
}

bool finishInterruptedProjectSave(FileLayer& files, const std::string& dir, const std::string& name,
                                  std::string* why) {
  return finishInterruptedSave(
      files, dir, projectJournalName(name),
      [&](const std::string& folder, const std::string& file) { return projectJournalNames(name, folder, file); },
      why);
}

bool saveProject(Document& document, const std::string& dir, const std::string& name, bool exportScaled,
                 std::string* why) {
  SaveOptions options;
  options.exportScaled = exportScaled;
  return saveProject(document, dir, name, options, why);
}

bool saveProject(Document& document, const std::string& dir, const std::string& name, const SaveOptions& options,
                 std::string* why) {
  if (why) why->clear();
  if (!projectNameAcceptable(name)) {
    setWhy(why, dir, name, projectNameRefusal(name));
    return false;
  }
  // A save of this project cut short during its renames is finished before the plan reads
  // which files hold what.
  FileLayer& files = options.files ? *options.files : systemFileLayer();
  std::string problem;
  if (!finishInterruptedProjectSave(files, dir, name, &problem)) {
    setWhy(why, dir, name, problem);
    return false;
  }
  SavePlan plan;
  if (!planProjectSave(document, dir, name, options, plan, why)) return false;
  return writeProjectSave(document, plan, options, document.caches.cellFiles.get(), why);
}

bool writeProjectSave(const Document& document, const SavePlan& plan, const SaveOptions& options,
                      CellFileCache* cache, std::string* why) {
  if (why) why->clear();
  const std::string& dir = plan.dir;
  const std::string& name = plan.name;
  FileLayer& files = options.files ? *options.files : systemFileLayer();
  SaveTransaction save(files, dir, plan.snapshot ? Durability::Unflushed : Durability::Flushed,
                       plan.snapshot ? std::string() : projectJournalName(name));
  const int home = save.folder("");
  const int project = home < 0 ? -1 : save.folder(name);
  const int scaled = project < 0 || !plan.exportScaled ? -1 : save.folder(name + "/scaled");
  if (project < 0 || (plan.exportScaled && scaled < 0)) {
    setWhy(why, dir, name, save.failure());
    return false;
  }
  FolderHandle homeFolder = openFolderPath(files, dir, false);
  FolderHandle projectFolder = openFolderPath(files, projectFolderPath(dir, name), false);
  if (!plan.snapshot && homeFolder && projectFolder) {
    // What a save that stopped before its journal left behind.
    sweepTemporaries(files, homeFolder.get(), [&](const std::string& file) {
      return file == name + ".rsc" || file == projectJournalName(name) || sideFileOf(name, file);
    });
    sweepTemporaries(files, projectFolder.get(), [](const std::string&) { return true; });
    FolderHandle scaledFolder(files, files.openFolder(projectFolder.get(), "scaled", false));
    if (scaledFolder) sweepTemporaries(files, scaledFolder.get(), [](const std::string&) { return true; });
  }
  // A snapshot's number may hold an earlier branch's side files: one this state has not must
  // not come back with it.
  if (plan.snapshot && homeFolder) {
    for (const std::string& suffix : plan.sideFilesCleared)
      if (files.entryKind(homeFolder.get(), name + suffix) == EntryKind::File)
        files.removeFile(homeFolder.get(), name + suffix);
  }

  std::vector<CellOutcome> outcomes(plan.cells.size());
  AsideEncodes aside(save, project, document, plan);
  bool ok = true;
  for (size_t i = 0; i < plan.cells.size() && ok; ++i) {
    const PlannedCell& cell = plan.cells[i];
    CellOutcome& outcome = outcomes[i];
    switch (cell.source) {
      case CellSource::EncodeAside:  // being encoded and staged on another thread
      case CellSource::KeepDamaged:  // the file stays as it was found
        continue;
      case CellSource::Keep:  // the file there already holds these pixels
        outcome.known = true;
        outcome.stamp = cell.holder.stamp;
        continue;
      case CellSource::Link:
      case CellSource::Copy:
      case CellSource::Encode:
        break;
    }
    const std::string file = cellPngName(name, cell.frame, cell.layer);
    bool staged = cell.source != CellSource::Encode && stageFromHolder(save, files, plan, project, cell, outcome);
    if (!staged) staged = stagePng(save, project, file, document.cells[cell.frame][cell.layer]);
    if (staged && cell.replacesDamaged && projectFolder) {
      save.keepReplaced(freeDamagedName(files, projectFolder.get(), file));
      outcome.damagedReplaced = true;
    }
    ok = staged;
  }
  if (!aside.finish()) ok = false;
  if (ok && plan.exportScaled) {
    // Encoded all at once on every core.
    std::vector<const Image*> pictures;
    for (const PlannedCell& cell : plan.cells) pictures.push_back(document.cells[cell.frame][cell.layer]);
    ok = encodeScaledPngs(
        pictures, kScaledFactor,
        [&](int i, const ByteWriter& png) {
          const PlannedCell& cell = plan.cells[size_t(i)];
          return save.stageWritten(scaled, cellPngName(name, cell.frame, cell.layer), png);
        },
        options.progress);
  }
  for (size_t i = 0; ok && i < plan.sideFiles.size(); ++i) {
    const SideFile& side = plan.sideFiles[i];
    ok = save.stage(home, name + side.suffix, side.bytes.data(), side.bytes.size());
  }
  // Last, so that whatever names the cells only appears once they are all in place.
  if (ok) ok = save.stage(home, name + ".rsc", plan.projectFileText.data(), plan.projectFileText.size());
  if (!ok || !save.commit()) {
    // Whatever was staged goes with the transaction, unless its journal is to finish it.
    const std::string failure = save.failure().empty() ? "there is not enough memory" : save.failure();
    // The system's reason stays last.
    setWhy(why, dir, name, (save.leftUnfinished() ? "" : "the saved project was left as it was; ") + failure);
    return false;
  }
  // The new project stands without them: a stale one must not come back at the next load.
  if (!plan.snapshot && homeFolder) {
    for (const std::string& suffix : plan.sideFilesCleared)
      if (files.entryKind(homeFolder.get(), name + suffix) == EntryKind::File)
        files.removeFile(homeFolder.get(), name + suffix);
  }
  rememberWrittenCells(cache, document, plan, outcomes);
  return true;
}
