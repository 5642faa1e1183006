#include "storage/project_save.h"

#include <cstring>
#include <unordered_set>

#include "document/cell_file_cache.h"
#include "storage/cell_hash.h"
#include "storage/file_stamp.h"
#include "storage/png_codec.h"
#include "storage/project_paths.h"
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

bool fileMatches(const std::string& path, const CellFileRecord& record) {
  FileStamp now;
  return readFileStamp(path, now) && now == record.stamp;
}

// The file this cell was last written to or read from, when it still holds these pixels.
const std::pair<const std::string, CellFileRecord>* reusableFile(const CellFileCache* cache, const Image* cell,
                                                                   const CellContentKey& key) {
  if (!cache) return nullptr;
  const auto last = cache->lastFile.find(cell);
  if (last == cache->lastFile.end()) return nullptr;
  const auto record = cache->files.find(last->second);
  if (record == cache->files.end() || !(record->second.key == key)) return nullptr;
  if (!fileMatches(record->first, record->second)) return nullptr;
  return &*record;
}

// True when path is already the very file described (a link to it made by an earlier save).
bool alreadyThatFile(const std::string& path, const FileStamp& stamp) {
  FileStamp there;
  return stamp.fileId != 0 && readFileStamp(path, there) && there == stamp;
}

// Nearest-neighbour x6 enlargement into a work Image of six times the cell's size.
void scaleCellBySix(const Image* cell, Image* work) {
  for (int y = 0; y < cell->height; ++y) {
    const uint32_t* source = cell->row(y);
    uint32_t* first = work->row(6 * y);
    for (int x = 0; x < cell->width; ++x) {
      for (int i = 0; i < 6; ++i) first[6 * x + i] = source[x];
    }
    for (int i = 1; i < 6; ++i) std::memcpy(work->row(6 * y + i), first, size_t(work->width) * 4);
  }
}

bool stagePng(SaveTransaction& save, int folder, const std::string& file, const Image* image) {
  std::vector<unsigned char> png;
  return encodePng(image, png) && save.stage(folder, file, png.data(), png.size());
}

void setWhy(std::string* why, const std::string& dir, const std::string& name, const std::string& problem) {
  if (why) *why = "Could not save project " + dir + "/" + name + ": " + problem;
}

// The cells of this save and what became of each.
struct CellOutcome {
  std::string path;
  const Image* cell = nullptr;
  CellContentKey key;
  bool known = false;  // the final file is one whose stamp is known (left in place)
  FileStamp stamp;
  bool damagedReplaced = false;
};

void rememberWrittenCells(CellFileCache* cache, const Document& document, const std::vector<CellOutcome>& cells,
                          const std::string& dir) {
  if (!cache) return;
  for (const CellOutcome& c : cells) {
    if (c.damagedReplaced) cache->damaged.erase(c.path);
    if (cache->damaged.count(c.path)) continue;  // still the damaged file: nothing to reuse
    CellFileRecord record;
    record.key = c.key;
    record.dir = dir;
    if (c.known) {
      record.stamp = c.stamp;
    } else if (!readFileStamp(c.path, record.stamp)) {
      continue;
    }
    cache->files[c.path] = record;
    cache->lastFile[c.cell] = c.path;
  }
  // Keep only what the current cells can use, so the cache stays the size of the document.
  std::unordered_set<const Image*> live;
  for (const auto& frame : document.cells) live.insert(frame.begin(), frame.end());
  std::erase_if(cache->lastFile, [&](const auto& entry) { return !live.count(entry.first); });
  std::unordered_set<std::string> used;
  for (const auto& entry : cache->lastFile) used.insert(entry.second);
  std::erase_if(cache->files, [&](const auto& entry) { return !used.count(entry.first); });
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
  std::vector<CellOutcome> cells;
  Image* work = nullptr;
  bool ok = true;
  for (const SaveStep& step : planSave(document, dir, name, options.exportScaled)) {
    if (step.kind == SaveKind::ProjectFile) {
      const std::string text = projectFileText(document);
      ok = save.stage(home, name + ".rsc", text.data(), text.size());
    } else if (step.kind == SaveKind::Cell) {
      const Image* cell = document.cells[step.frame][step.layer];
      const std::string file = cellPngName(name, step.frame, step.layer);
      CellOutcome outcome;
      outcome.path = step.path;
      outcome.cell = cell;
      outcome.key = cellContentKey(cell);
      const CellContentKey* damaged = nullptr;
      if (cache) {
        const auto found = cache->damaged.find(step.path);
        if (found != cache->damaged.end()) damaged = &found->second;
      }
      const bool onDamaged = damaged != nullptr;
      if (onDamaged && *damaged == outcome.key) {
        cells.push_back(outcome);  // not edited since the load: the file stays as it was found
        continue;
      }
      const auto* previous = onDamaged ? nullptr : reusableFile(cache, cell, outcome.key);
      if (previous && (previous->first == step.path || alreadyThatFile(step.path, previous->second.stamp))) {
        outcome.known = true;  // the file there already holds these pixels
        outcome.stamp = previous->second.stamp;
        cells.push_back(outcome);
        continue;
      }
      bool staged = false;
      std::string fromFolder, fromFile;
      if (previous && options.snapshot && previous->second.dir == dir &&
          folderWithin(previous->first, dir, fromFolder, fromFile)) {
        const int from = save.folder(fromFolder);
        staged = from >= 0 && save.stageLink(project, file, from, fromFile);
      } else if (previous) {
        // Another project's file, or this one's from a snapshot: copied, so no two projects share a file.
        std::string folder, source;
        splitPath(previous->first, folder, source);
        FolderHandle at = openFolderPath(files, folder, false);
        std::vector<unsigned char> bytes;
        staged = at && files.readFile(at.get(), source, size_t(previous->second.stamp.size), bytes) &&
                 bytes.size() == previous->second.stamp.size && save.stage(project, file, bytes.data(), bytes.size());
      }
      if (!staged) staged = stagePng(save, project, file, cell);
      if (staged && onDamaged && projectFolder) {
        save.keepReplaced(freeDamagedName(files, projectFolder.get(), file));
        outcome.damagedReplaced = true;
      }
      ok = staged;
      cells.push_back(outcome);
    } else {
      if (!work) work = createImage(document.width * 6, document.height * 6, 0);
      ok = work != nullptr;
      if (ok) {
        scaleCellBySix(document.cells[step.frame][step.layer], work);
        ok = stagePng(save, scaled, cellPngName(name, step.frame, step.layer), work);
      }
    }
    if (!ok) break;
  }
  destroyImage(work);
  if (!ok || !save.commit()) {
    // Whatever was staged goes with the transaction, unless its journal is to finish it.
    const std::string failure = save.failure().empty() ? "there is not enough memory" : save.failure();
    setWhy(why, dir, name, failure + (save.leftUnfinished() ? "" : "; the saved project was left as it was"));
    return false;
  }
  rememberWrittenCells(cache, document, cells, dir);
  return true;
}
