#include "storage/project_save.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "document/cell_file_cache.h"
#include "storage/atomic_file.h"
#include "storage/cell_hash.h"
#include "storage/file_stamp.h"
#include "storage/png_codec.h"
#include "storage/project_paths.h"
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

// Puts a copy of source at temporary: a hard link within one project directory (nothing
// ever writes into a file in place, so linked snapshots cannot change each other), a copy otherwise.
bool stageReusedFile(const std::string& source, const std::string& temporary, bool mayLink, bool& linked) {
  std::error_code error;
  linked = false;
  if (mayLink) {
    fs::create_hard_link(source, temporary, error);
    if (error) {  // most likely a leftover temporary file: remove it and try once more
      fs::remove(temporary, error);
      fs::create_hard_link(source, temporary, error);
    }
    if (!error) return linked = true;
  }
  return fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error) && !error;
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

bool writePng(const Image* image, const std::string& path) {
  std::vector<unsigned char> png;
  return encodePng(image, png) && writeWholeFile(path, png.data(), png.size());
}

struct Staged {
  std::string temporary;    // empty when the final file already holds the content
  std::string path;
  const Image* cell = nullptr;  // for cells: what to remember after the rename
  CellContentKey key;
  bool linked = false;
  bool reused = false;  // the final file will be the reused one, whose stamp is known
  FileStamp stamp;
};

void setWhy(std::string* why, const std::string& dir, const std::string& name, const std::string& problem) {
  if (why) *why = "Could not save project " + dir + "/" + name + ": " + problem;
}

void rememberWrittenCells(CellFileCache* cache, const Document& document, const std::vector<Staged>& done,
                          const std::string& dir) {
  if (!cache) return;
  for (const Staged& s : done) {
    if (!s.cell) continue;
    CellFileRecord record;
    record.key = s.key;
    record.dir = dir;
    // A link or the file left in place keeps the reused file's stamp; a new file is asked.
    if (s.reused) {
      record.stamp = s.stamp;
    } else if (!readFileStamp(s.path, record.stamp)) {
      continue;
    }
    cache->files[s.path] = record;
    cache->lastFile[s.cell] = s.path;
  }
  // Keep only what the current cells can use, so the cache stays the size of the document.
  std::unordered_set<const Image*> live;
  for (const auto& frame : document.cells) live.insert(frame.begin(), frame.end());
  std::erase_if(cache->lastFile, [&](const auto& entry) { return !live.count(entry.first); });
  std::unordered_set<std::string> used;
  for (const auto& entry : cache->lastFile) used.insert(entry.second);
  std::erase_if(cache->files, [&](const auto& entry) { return !used.count(entry.first); });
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
                 std::string* why) {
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
  std::vector<Staged> staged;
  Image* work = nullptr;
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
      const Image* cell = document.cells[step.frame][step.layer];
      s.cell = cell;
      s.key = cellContentKey(cell);
      const auto* previous = reusableFile(cache, cell, s.key);
      if (previous && (previous->first == s.path || alreadyThatFile(s.path, previous->second.stamp))) {
        s.temporary.clear();  // the file there already holds these pixels
        s.reused = true;
        s.stamp = previous->second.stamp;
        ok = true;
      } else if (previous) {
        const bool sameDir = previous->second.dir == dir;
        ok = stageReusedFile(previous->first, s.temporary, sameDir, s.linked);
        s.reused = s.linked;
        s.stamp = previous->second.stamp;
        if (!ok) ok = writePng(cell, s.temporary);
      } else {
        ok = writePng(cell, s.temporary);
      }
    } else {
      if (!work) work = createImage(document.width * 6, document.height * 6, 0);
      if (work) {
        scaleCellBySix(document.cells[step.frame][step.layer], work);
        ok = writePng(work, s.temporary);
      }
    }
    if (!ok) {
      failure = s.path + " cannot be written";
      removeFileQuietly(s.temporary);
      break;
    }
    staged.push_back(s);
  }
  destroyImage(work);
  if (!failure.empty()) {
    for (const Staged& s : staged) {
      if (!s.temporary.empty()) removeFileQuietly(s.temporary);
    }
    setWhy(why, dir, name, failure + "; the saved project was left as it was");
    return false;
  }

  // Then each complete file replaces its old one.
  std::vector<Staged> done;
  for (const Staged& s : staged) {
    if (s.temporary.empty() || replaceFile(s.temporary, s.path)) {
      // Where files have no ids a link may have been renamed over a link to the same file,
      // which does nothing and leaves it behind.
      if (s.linked && s.stamp.fileId == 0) removeFileQuietly(s.temporary);
      done.push_back(s);
    } else {
      removeFileQuietly(s.temporary);
      if (failure.empty()) failure = s.path + " cannot be replaced";
    }
  }
  rememberWrittenCells(cache, document, done, dir);
  if (!failure.empty()) {
    setWhy(why, dir, name, failure);
    return false;
  }
  return true;
}
