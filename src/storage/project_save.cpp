#include "storage/project_save.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "document/cell_file_cache.h"
#include "storage/atomic_file.h"
#include "storage/file_stamp.h"
#include "storage/png_codec.h"
#include "storage/project_paths.h"
#include "storage/scaled_png.h"
#include "storage/text_items.h"

namespace fs = std::filesystem;

namespace {

enum class SaveKind { ProjectFile, Cell, ScaledCell };

struct SaveStep {
  SaveKind kind;
  int frame = 0, layer = 0;
  std::string path;
};

std::vector<SaveStep> planSave(const Document& document, const std::string& dir, const std::string& name,
                               bool exportScaled) {
  std::vector<SaveStep> plan;
  plan.push_back({SaveKind::ProjectFile, 0, 0, projectFilePath(dir, name)});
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
  return plan;
}

bool stampMatches(const std::string& path, const FileStamp& stamp) {
  FileStamp now;
  return readFileStamp(path, now) && now == stamp;
}

bool writePng(const Image* image, const std::string& path) {
  std::vector<unsigned char> png;
  return encodePng(image, png) && writeWholeFile(path, png.data(), png.size());
}

// One file of the save, written whole before anything is replaced.
struct Staged {
  std::string temporary;  // empty when nothing is left to rename (kept or linked in place)
  std::string path;
  bool isCell = false;
  int frame = 0, layer = 0;
  CellFile file;  // for cells: what the final file will hold
  bool linked = false;
};

void setWhy(std::string* why, const std::string& dir, const std::string& name, const std::string& problem) {
  if (why) *why = "Could not save project " + dir + "/" + name + ": " + problem;
}

// A valid file that holds `revision`: one in `dir` first (it may be linked), else any other.
const RevisionHolder* holderOf(const CellFileCache& cache, uint64_t revision, const std::string& dir) {
  const auto found = cache.holders.find(revision);
  if (found == cache.holders.end()) return nullptr;
  const RevisionHolder* other = nullptr;
  for (const RevisionHolder& holder : found->second) {
    if (!stampMatches(holder.path, holder.stamp)) continue;
    if (holder.dir == dir) return &holder;
    if (!other) other = &holder;
  }
  return other;
}

// Links source at path. Straight to its name when none is there yet (a link is made whole or
// not at all); over an existing file through the temporary name, renamed at the commit.
bool linkInto(const std::string& source, Staged& s) {
  s.linked = true;
  if (source == s.path) {
    s.temporary.clear();
    return true;
  }
  std::error_code error;
  fs::create_hard_link(source, s.path, error);
  if (!error) {
    s.temporary.clear();
    return true;
  }
  fs::create_hard_link(source, s.temporary, error);
  if (error) {  // most likely a leftover temporary file: remove it and try once more
    removeFileQuietly(s.temporary);
    fs::create_hard_link(source, s.temporary, error);
  }
  return !error;
}

bool copyInto(const std::string& source, const std::string& temporary) {
  std::error_code error;
  return fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error) && !error;
}

// Stages the cell's file: left in place when it already holds the cell's revision, linked or
// copied from another file that holds it, encoded only when no file does.
bool stageCell(const Document& document, const CellFileCache* cache, const std::string& dir,
               const std::string& projectKey, bool mayLink, Staged& s) {
  const Image* cell = document.cells[s.frame][s.layer];
  // Lent cells change in the skeleton module's hands, unseen: they are always encoded.
  const uint64_t revision = cache && !document.externalCells ? cellRevision(document.changes, cell) : 0;
  s.file.revision = revision;
  if (revision) {
    const CellFile* known = knownCellFile(*cache, projectKey, s.frame, s.layer);
    if (known && known->revision == revision && stampMatches(s.path, known->stamp)) {
      s.temporary.clear();
      s.file.stamp = known->stamp;
      return true;
    }
    if (const RevisionHolder* holder = holderOf(*cache, revision, dir)) {
      if (mayLink && holder->dir == dir && linkInto(holder->path, s)) {
        s.file.stamp = holder->stamp;  // one file under two names: same identity, size and time
        return true;
      }
      s.linked = false;
      if (copyInto(holder->path, s.temporary) && readFileStamp(s.temporary, s.file.stamp)) return true;
      removeFileQuietly(s.temporary);
    }
  }
  if (!writePng(cell, s.temporary)) return false;
  // The rename keeps the file's identity and time, so its stamp is known now.
  if (!readFileStamp(s.temporary, s.file.stamp)) s.file.revision = 0;
  return true;
}

// What the save leaves known: the project's cells as written, and for the revisions the
// document holds the files that hold them. Files of revisions no cell holds are forgotten,
// so the record stays the size of the document and the snapshots.
void rememberSave(CellFileCache* cache, const Document& document, const std::vector<Staged>& committed,
                  const std::string& dir, const std::string& projectKey, bool whole) {
  if (!cache) return;
  if (!whole) {
    cache->projects.erase(projectKey);  // part old, part new: nothing of it is trusted
  } else {
    auto& cells = cache->projects[projectKey];
    cells.assign(size_t(frameCount(document)), std::vector<CellFile>(size_t(layerCount(document))));
    for (const Staged& s : committed) {
      if (!s.isCell) continue;
      cells[size_t(s.frame)][size_t(s.layer)] = s.file;
      rememberHolder(*cache, s.file.revision, dir, s.path, s.file.stamp);
    }
  }
  std::unordered_set<uint64_t> live;
  for (const auto& frame : document.cells) {
    for (const Image* cell : frame) live.insert(cellRevision(document.changes, cell));
  }
  std::erase_if(cache->holders, [&](const auto& entry) { return !live.count(entry.first); });
}

constexpr int kScaledFactor = 6;

bool saveFiles(const Document& document, const std::string& dir, const std::string& name, bool exportScaled,
               bool mayLink, std::string* why, const SaveProgress& progress) {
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

  std::error_code error;
  fs::create_directories(dir, error);
  fs::create_directory(projectFolderPath(dir, name), error);
  if (!fs::is_directory(projectFolderPath(dir, name))) {
    setWhy(why, dir, name, "the folder " + projectFolderPath(dir, name) + " cannot be created");
    return false;
  }
  if (exportScaled) fs::create_directory(projectFolderPath(dir, name) + "/scaled", error);

  CellFileCache* cache = document.cellFiles.get();
  const std::string projectKey = cacheProjectKey(dir, name);
  std::vector<Staged> staged;
  std::vector<ScaledPicture> scaled;
  std::string failure;
  // First every file is written whole beside its final name; nothing is replaced yet.
  for (const SaveStep& step : planSave(document, dir, name, exportScaled)) {
    Staged s;
    s.path = step.path;
    s.temporary = temporaryPathFor(step.path);
    bool ok = false;
    if (step.kind == SaveKind::ProjectFile) {
      const std::string text = projectFileText(document);
      ok = writeWholeFile(s.temporary, text.data(), text.size());
    } else if (step.kind == SaveKind::Cell) {
      s.isCell = true;
      s.frame = step.frame;
      s.layer = step.layer;
      ok = stageCell(document, cache, dir, projectKey, mayLink, s);
    } else {
      // Encoded below, all at once on every core.
      scaled.push_back({document.cells[step.frame][step.layer], s.temporary});
      ok = true;
    }
    if (!ok) {
      failure = s.path + " cannot be written";
      removeFileQuietly(s.temporary);
      break;
    }
    staged.push_back(s);
  }
  if (failure.empty() && !scaled.empty()) {
    std::string failed;
    if (!writeScaledPngs(scaled, kScaledFactor, progress, &failed)) {
      for (const Staged& s : staged) {
        if (s.temporary == failed) failure = s.path + " cannot be written";
      }
      staged.resize(staged.size() - scaled.size());  // its own files are removed already
    }
  }
  if (!failure.empty()) {
    for (const Staged& s : staged) {
      if (!s.temporary.empty()) removeFileQuietly(s.temporary);
    }
    // Cells linked straight to their names are the new save's; the project file still names the old one.
    rememberSave(cache, document, {}, dir, projectKey, false);
    setWhy(why, dir, name, failure + "; the saved project was left as it was");
    return false;
  }

  // Then each complete file replaces its old one, the project file last: until it is
  // replaced a load finds the old project file, and once it is, every cell is in place.
  std::vector<Staged> committed;
  auto commit = [&](const Staged& s) {
    if (s.temporary.empty() || replaceFile(s.temporary, s.path)) {
      // A link renamed over another link to the same file does nothing and leaves it behind.
      if (!s.temporary.empty() && s.linked) removeFileQuietly(s.temporary);
      committed.push_back(s);
    } else {
      removeFileQuietly(s.temporary);
      if (failure.empty()) failure = s.path + " cannot be replaced";
    }
  };
  for (size_t i = 1; i < staged.size(); ++i) commit(staged[i]);
  if (failure.empty()) {
    commit(staged[0]);
  } else {
    removeFileQuietly(staged[0].temporary);
  }
  rememberSave(cache, document, committed, dir, projectKey, failure.empty());
  if (!failure.empty()) {
    setWhy(why, dir, name, failure);
    return false;
  }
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

bool saveProject(const Document& document, const std::string& dir, const std::string& name, bool exportScaled,
                 std::string* why, const SaveProgress& progress) {
  return saveFiles(document, dir, name, exportScaled, false, why, progress);
}

bool saveSnapshot(const Document& document, const std::string& dir, const std::string& name, std::string* why) {
  return saveFiles(document, dir, name, false, true, why, {});
}
