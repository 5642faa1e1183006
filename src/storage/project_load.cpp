#include "storage/project_load.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/draw.h"
#include "storage/file_stamp.h"
#include "storage/png_codec.h"
#include "storage/project_paths.h"
#include "storage/project_save.h"
#include "storage/system_reason.h"
#include "storage/text_items.h"
#include "storage/timing_file.h"

namespace {

// A project file is three short lines; anything far larger is not one.
constexpr uintmax_t kMaxProjectFileBytes = 64 * 1024;

std::string describe(const std::string& dir, const std::string& name) { return dir + "/" + name; }

bool refuse(std::string* why, const std::string& dir, const std::string& name, const std::string& problem) {
  if (why) *why = "Could not open project " + describe(dir, name) + ": " + problem;
  return false;
}

bool samePixels(const Image* a, const Image* b) {
  if (a->width != b->width || a->height != b->height) return false;
  for (int y = 0; y < a->height; ++y)
    if (!std::equal(a->row(y), a->row(y) + a->width, b->row(y))) return false;
  return true;
}

void copyPixels(Image* target, const Image* source) {
  const int rows = std::min(target->height, source->height);
  const size_t bytes = size_t(std::min(target->width, source->width)) * 4;
  for (int y = 0; y < rows; ++y) std::memcpy(target->row(y), source->row(y), bytes);
}

// Where the cells of a load are read: the project folder and, for the older layout, its
// bitmap folder, both opened without following links.
struct CellFolders {
  FileLayer* files = nullptr;
  FolderHandle project;
  bool legacy = false;
  bool folderLink = false;  // the cells' folder is a link, so none was read
  std::vector<std::string> unread;  // "file (why)" for the notice
};

void noteUnread(CellFolders& folders, LoadedCell& cell, const std::string& file, const std::string& problem) {
  folders.unread.push_back(file + " (" + problem + ")");
  cell.problem = problem;
}

// One cell of a load on its way from its file: read in turn, decoded on any core, then
// taken into the project in turn again.
struct PendingCell {
  int frame = 0, layer = 0;
  EntryKind kind = EntryKind::None;
  std::vector<unsigned char> bytes;
  Image* decoded = nullptr;
  PictureFileInfo info;
  int readError = 0;  // the system's reason when the file could not be read
};

void readCellBytes(const LoadedProject& project, CellFolders& folders, PendingCell& pending) {
  const std::string file = cellPngName(project.name, pending.frame, pending.layer);
  pending.kind = folders.project ? folders.files->entryKind(folders.project.get(), file) : EntryKind::None;
  if (pending.kind == EntryKind::File &&
      !folders.files->readFile(folders.project.get(), file, kMaxPictureFileBytes, pending.bytes)) {
    pending.readError = errno;
    pending.bytes.clear();
  }
}

void decodeCellBytes(const LoadedProject& project, PendingCell& pending) {
  if (!pending.bytes.empty())
    pending.decoded = decodePicture(pending.bytes.data(), pending.bytes.size(), &pending.info,
                                    picturePixelsFor(project.width, project.height));
  std::vector<unsigned char>().swap(pending.bytes);
}

// The cell's picture at the document's size: as decoded when it fits, else on a blank cell.
bool finishCell(const LoadedProject& project, CellFolders& folders, PendingCell& pending, LoadedCell& cell) {
  const std::string file = cellPngName(project.name, pending.frame, pending.layer);
  const std::string path = cellPngPath(project.dir, project.name, pending.frame, pending.layer);
  Image* decoded = pending.decoded;
  pending.decoded = nullptr;
  const PictureFileInfo& info = pending.info;
  if (pending.kind == EntryKind::File) {
    if (pending.readError == EFBIG) {
      noteUnread(folders, cell, file, "far larger than a cell's file can be: not read");
    } else if (pending.readError) {
      noteUnread(folders, cell, file, "cannot be read: " + systemReasonText(pending.readError));
    } else if (!decoded && info.tooLarge) {
      noteUnread(folders, cell, file, std::to_string(info.width) + " x " + std::to_string(info.height) +
                                    ", far larger than a cell: not decoded");
    } else if (!decoded) {
      noteUnread(folders, cell, file, "cut short or not a picture");
    } else if (decoded->width != project.width || decoded->height != project.height) {
      noteUnread(folders, cell, file, std::to_string(decoded->width) + " x " + std::to_string(decoded->height) + ", not " +
                                    std::to_string(project.width) + " x " + std::to_string(project.height));
    }
    cell.damaged = !decoded || decoded->width != project.width || decoded->height != project.height;
    if (cell.damaged) cell.path = path;
  } else if (pending.kind == EntryKind::Other) {
    noteUnread(folders, cell, file, "a link or not a plain file: not read");
    cell.damaged = true;
    cell.path = path;
  } else {
    // Not damaged for the window (a blank cell stands for it), but a command exporting it should say so.
    cell.problem = folders.folderLink                      ? "its folder is a link: not read"
                   : pending.kind == EntryKind::Folder ? "a folder, not a picture"
                                                       : "missing";
  }
  if (decoded && !cell.damaged) {
    cell.image = decoded;
    // Only a file just like the saver writes may later stand for the cell.
    if (info.rgba8Png && folders.files && folders.project && folders.files->stampFile(folders.project.get(), file, cell.stamp))
      cell.path = path;
    return true;
  }
  cell.image = createImage(project.width, project.height, kBlankPixel);
  if (cell.image && decoded) copyPixels(cell.image, decoded);
  destroyImage(decoded);
  return cell.image != nullptr;
}

bool readLegacyCell(const LoadedProject& project, int frame, int layer, CellFolders& folders, LoadedCell& cell) {
  // The older layout starts from transparent black; a missing bitmap leaves it so.
  cell.image = createImage(project.width, project.height, 0x00000000);
  if (!cell.image) return false;
  const std::string path = legacyCellBmpPath(project.dir, project.name, frame, layer);
  std::string folder, file;
  splitPath(path, folder, file);
  FolderHandle old = folders.project ? FolderHandle(*folders.files, folders.files->openFolder(folders.project.get(), "old", false))
                                     : FolderHandle();
  if (old && folders.files->entryKind(old.get(), file) == EntryKind::File) loadBmp(cell.image, path);
  return true;
}

// Runs work(0) ... work(count - 1), each once, on every core.
void onEveryCore(int count, const std::function<void(int)>& work) {
  const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(count, 1));
  std::atomic<int> next{0};
  const auto worker = [&] {
    for (int i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // fewer threads: this one takes what the missing ones would have
    }
  }
  worker();
  for (std::thread& t : pool) t.join();
}

// Every cell of the project not in `kept` (frame, layer; null for "read it"), read from its
// file. Decoding is most of a load's time: it runs on every core, a batch of cells at a time,
// so the compressed bytes held at once stay a few cells' worth per core. The files are read
// and the results taken in turn, so the file layer and the notice see one cell at a time, in
// order. False when memory ran out (the cells made so far stay in the project).
bool readCells(LoadedProject& project, CellFolders& folders, const std::vector<std::vector<Image*>>* kept) {
  const int frames = int(project.cells.size()), layers = int(project.cells[0].size());
  const auto wanted = [&](int f, int l) { return !kept || !(*kept)[size_t(f)][size_t(l)]; };
  if (folders.legacy) {
    for (int f = 0; f < frames; ++f)
      for (int l = 0; l < layers; ++l)
        if (wanted(f, l) && !readLegacyCell(project, f, l, folders, project.cells[f][l])) return false;
    return true;
  }
  const size_t batch = 4 * std::max(1u, std::thread::hardware_concurrency());
  std::vector<PendingCell> pending;
  const auto takeBatch = [&] {
    for (PendingCell& p : pending) readCellBytes(project, folders, p);
    onEveryCore(int(pending.size()), [&](int i) { decodeCellBytes(project, pending[size_t(i)]); });
    bool ok = true;
    for (PendingCell& p : pending) {
      if (ok) {
        ok = finishCell(project, folders, p, project.cells[p.frame][p.layer]);
      } else {
        destroyImage(p.decoded);
      }
    }
    pending.clear();
    return ok;
  };
  for (int f = 0; f < frames; ++f) {
    for (int l = 0; l < layers; ++l) {
      if (!wanted(f, l)) continue;
      PendingCell p;
      p.frame = f;
      p.layer = l;
      pending.push_back(std::move(p));
      if (pending.size() == batch && !takeBatch()) return false;
    }
  }
  return takeBatch();
}

std::string unreadNotice(const LoadedProject& project, const std::vector<std::string>& unread) {
  if (unread.empty()) return {};
  std::string text = "Not read whole in " + describe(project.dir, project.name) + " (kept on disk until edited): ";
  const size_t shown = std::min<size_t>(unread.size(), 5);
  for (size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + unread[i];
  if (unread.size() > shown) text += " and " + std::to_string(unread.size() - shown) + " more";
  return text;
}

// Gives a cell read from its file its revision: the one the file is known to hold, else a new
// one, which the file is known to hold from now on when it is exactly the cell. A damaged file
// is remembered with the revision of the blank cell that stands for it, so a save leaves it
// alone until that cell is edited.
void placeLoadedCell(Document& document, CellFileCache* cache, const LoadedProject& project, int frame, int layer,
                     const LoadedCell& loaded, std::unordered_set<uint64_t>& taken,
                     std::vector<std::vector<CellFile>>& files) {
  CellFile& file = files[size_t(frame)][size_t(layer)];
  file = CellFile{};
  const bool exact = !loaded.path.empty() && !loaded.damaged;
  const CellFile* known =
      cache && exact ? knownCellFile(*cache, cacheProjectKey(project.dir, project.name), frame, layer) : nullptr;
  uint64_t revision = 0;
  if (known && known->stamp == loaded.stamp && taken.insert(known->revision).second) {
    revision = known->revision;
    setCellRevision(document.changes, loaded.image, revision);
  } else {
    revision = markCellChanged(document.changes, loaded.image);
    taken.insert(revision);
  }
  if (!cache || loaded.path.empty()) return;
  if (loaded.damaged) {
    cache->damaged[loaded.path] = revision;
    return;
  }
  cache->damaged.erase(loaded.path);
  file = {revision, loaded.stamp};
  rememberHolder(*cache, revision, project.dir, loaded.path, loaded.stamp);
}

// Working Images at another size would let the tools write past a cell; they are made
// before the Document changes, so a failure leaves it whole.
bool prepareWorkingImages(const Document& document, const LoadedProject& project, Document& fresh, bool& resize,
                          std::string* why) {
  resize = document.viewImage &&
           (document.viewImage->width != project.width || document.viewImage->height != project.height);
  if (!resize) return true;
  fresh.width = project.width;
  fresh.height = project.height;
  if (createWorkingImages(fresh)) return true;
  return refuse(why, project.dir, project.name, "there is not enough memory for its working pictures");
}

// Each keeper gets the bytes of its file, or null when the project has none.
void giveSideFiles(Document& document, const LoadedProject& project) {
  for (const SideFileKeeper& keeper : document.sideFileKeepers) {
    if (!keeper.read) continue;
    const SideFile* file = findSideFile(project.sideFiles, keeper.suffix);
    keeper.read(file ? &file->bytes : nullptr);
  }
}

void takeLoadedPlace(Document& document, const LoadedProject& project, Document& fresh, bool resize) {
  if (resize) {
    swapWorkingImages(document, fresh);
    destroyDocument(fresh);
  }
  document.width = project.width;
  document.height = project.height;
  document.currentFrame = project.currentFrame;
  document.currentLayer = project.currentLayer;
  document.zoom = project.zoom;
  document.panX = project.panX;
  document.panY = project.panY;
  document.records = project.records;
  giveSideFiles(document, project);
}

}  // namespace

void releaseLoadedProject(LoadedProject& project) {
  for (auto& frame : project.cells) {
    for (LoadedCell& cell : frame) destroyImage(cell.image);
  }
  project.cells.clear();
}

namespace {
// The project file, checked, and the folders its cells are read from; every cell still empty.
bool readProjectHeader(const std::string& dir, const std::string& name, LoadedProject& project, std::string* why,
                       FileLayer& files, CellFolders& folders) {
  releaseLoadedProject(project);
  project.notice.clear();
  if (why) why->clear();
  if (!projectNameAcceptable(name)) return refuse(why, dir, name, projectNameRefusal(name));
  std::string problem;
  if (!finishInterruptedProjectSave(files, dir, name, &problem)) return refuse(why, dir, name, problem);
  FolderHandle home = openFolderPath(files, dir, false);
  const std::string projectFile = name + ".rsc";
  const EntryKind kind = home ? files.entryKind(home.get(), projectFile) : EntryKind::None;
  if (kind == EntryKind::None) return refuse(why, dir, name, "the file is missing");
  if (kind != EntryKind::File) return refuse(why, dir, name, "the project file is a link or not a plain file");
  std::vector<unsigned char> bytes;
  if (!files.readFile(home.get(), projectFile, kMaxProjectFileBytes, bytes)) {
    const int error = errno;
    return refuse(why, dir, name,
                  error == EFBIG ? "the file is too large to be a project file" : "the file cannot be read" + withSystemReason(error));
  }
  const std::string text(bytes.begin(), bytes.end());
  ItemReader reader;
  openItemText(reader, text);
  const int32_t width = readIntItem(reader);
  const int32_t height = readIntItem(reader);
  const int32_t lastFrame = readIntItem(reader);
  const int32_t lastLayer = readIntItem(reader);
  project.currentFrame = readIntItem(reader);
  project.currentLayer = readIntItem(reader);
  project.zoom = readFloatItem(reader);
  project.panX = readIntItem(reader);
  project.panY = readIntItem(reader);
  closeItemFile(reader);

  const std::string stated = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) return refuse(why, dir, name, "it states no usable size (" + stated + ")");
  if (lastFrame < 0 || lastLayer < 0) return refuse(why, dir, name, "it states no frames or no layers");
  const int64_t frames = int64_t(lastFrame) + 1, layers = int64_t(lastLayer) + 1;
  if (frames > kMaxFrames) {
    return refuse(why, dir, name, "it states " + std::to_string(frames) + " frames, more than " +
                                      std::to_string(kMaxFrames));
  }
  if (layers > kMaxLayers) {
    return refuse(why, dir, name, "it states " + std::to_string(layers) + " layers, more than " +
                                      std::to_string(kMaxLayers));
  }
  if (frames * layers > kMaxCells) {
    return refuse(why, dir, name, "it states " + std::to_string(frames * layers) + " cells (" + std::to_string(frames) +
                                      " frames x " + std::to_string(layers) + " layers), more than the " +
                                      std::to_string(kMaxCells) + " a project may have");
  }
  const uint64_t budget = documentMemoryBudget();
  const ShapeProblem shape = documentShapeProblem(width, height, frames, layers, budget);
  if (shape == ShapeProblem::TooLittleMemory) {
    return refuse(why, dir, name,
                  "its " + std::to_string(frames) + " x " + std::to_string(layers) + " cells of " + stated + " need " +
                      memoryText(documentBytes(width, height, frames, layers)) + " of memory, more than the " +
                      memoryText(budget) + " this machine can give a project");
  }
  if (shape != ShapeProblem::None) {
    return refuse(why, dir, name, "its cells of " + stated + " would not fit in memory (a cell holds at most " +
                                      std::to_string(kMaxCellPixels) + " pixels)");
  }
  if (!std::isfinite(project.zoom) || project.zoom <= 0) {
    return refuse(why, dir, name, "its zoom (" + formatItemFloat(project.zoom) + ") is not usable");
  }
  project.sideFiles.clear();
  for (const std::string& suffix : sideFileSuffixes()) {
    const std::string file = name + suffix;
    const EntryKind sideKind = files.entryKind(home.get(), file);
    if (sideKind == EntryKind::None) continue;
    std::vector<unsigned char> side;
    if (sideKind != EntryKind::File) {
      folders.unread.push_back(file + " (a link or not a plain file: not read)");
    } else if (!files.readFile(home.get(), file, kMaxSideFileBytes, side)) {
      folders.unread.push_back(file + " (unreadable or too large: not read)");
    } else {
      project.sideFiles.push_back({suffix, std::string(side.begin(), side.end())});
    }
  }
  // A project made without the file (or a file that is not one) has the default records.
  project.records = AnimationRecords{};
  fitRecords(project.records, int(frames), int(layers));
  if (const SideFile* timing = findSideFile(project.sideFiles, kTimingSuffix)) {
    std::string problem;
    if (!parseTimingFile(timing->bytes, int(frames), int(layers), project.records, &problem))
      folders.unread.push_back(name + kTimingSuffix + " (" + problem + ": layers and durations are the defaults)");
  }

  project.dir = dir;
  project.name = name;
  project.width = width;
  project.height = height;
  folders.files = &files;
  const EntryKind folderKind = files.entryKind(home.get(), name);
  if (folderKind == EntryKind::Folder) folders.project = FolderHandle(files, files.openFolder(home.get(), name, false));
  if (folderKind == EntryKind::Other) {
    folders.folderLink = true;
    folders.unread.push_back("the folder " + describe(dir, name) + " is a link: none of its cells were read");
  }
  if (folders.project) {
    FolderHandle old(files, files.openFolder(folders.project.get(), "old", false));
    folders.legacy = old && files.entryKind(old.get(), "old.txt") != EntryKind::None;
  }
  project.cells.assign(size_t(frames), std::vector<LoadedCell>(size_t(layers)));
  return true;
}
}  // namespace

bool readProject(const std::string& dir, const std::string& name, LoadedProject& project, std::string* why,
                 FileLayer* layer) {
  FileLayer& files = layer ? *layer : systemFileLayer();
  CellFolders folders;
  if (!readProjectHeader(dir, name, project, why, files, folders)) return false;
  if (!readCells(project, folders, nullptr)) {
    releaseLoadedProject(project);
    return refuse(why, dir, name, "there is not enough memory for its cells");
  }
  project.notice = unreadNotice(project, folders.unread);
  return true;
}

bool applyLoadedProject(Document& document, LoadedProject& project, std::string* why) {
  if (why) why->clear();
  const int frames = static_cast<int>(project.cells.size());
  const int layers = frames ? static_cast<int>(project.cells[0].size()) : 0;
  if (frames == 0 || layers == 0) return refuse(why, project.dir, project.name, "it holds no cells");
  if (document.externalCells) {
    // The cells are a skin's pictures: only pixels can come back into them, never other Images.
    const bool sameShape = frames == frameCount(document) && layers == layerCount(document) &&
                           project.width == document.width && project.height == document.height;
    if (!sameShape) {
      return refuse(why, project.dir, project.name,
                    "its cells do not match the " + std::to_string(frameCount(document)) +
                        " pictures being painted");
    }
  }
  Document fresh;
  bool resize = false;
  if (!prepareWorkingImages(document, project, fresh, resize, why)) return false;

  CellFileCache* cache = document.caches.cellFiles.get();
  if (cache) {
    // This load says anew which of the project's cell files are damaged.
    const std::string folder = projectFolderPath(project.dir, project.name) + "/";
    std::erase_if(cache->damaged, [&](const auto& entry) { return entry.first.compare(0, folder.size(), folder) == 0; });
  }
  if (document.externalCells) {
    for (int f = 0; f < frames; ++f) {
      for (int l = 0; l < layers; ++l) {
        LoadedCell& loaded = project.cells[f][l];
        Image* lent = document.cells[f][l];
        // Lent cells are always written anew, so nothing is remembered; what is drawn from a
        // picture that comes back changed (undo, redo) must be told, as after any edit.
        if (!samePixels(lent, loaded.image)) {
          copyPixels(lent, loaded.image);
          markCellChanged(document.changes, lent);
        }
        destroyImage(loaded.image);
        loaded.image = nullptr;
      }
    }
  } else {
    releaseCells(document);
    std::vector<std::vector<CellFile>> files(size_t(frames), std::vector<CellFile>(size_t(layers), CellFile{}));
    std::unordered_set<uint64_t> taken;
    document.cells.assign(size_t(frames), std::vector<Image*>(size_t(layers), nullptr));
    for (int f = 0; f < frames; ++f) {
      for (int l = 0; l < layers; ++l) {
        LoadedCell& loaded = project.cells[f][l];
        document.cells[f][l] = loaded.image;
        placeLoadedCell(document, cache, project, f, l, loaded, taken, files);
        loaded.image = nullptr;
      }
    }
    if (cache) cache->projects[cacheProjectKey(project.dir, project.name)] = std::move(files);
  }
  project.cells.clear();
  takeLoadedPlace(document, project, fresh, resize);
  return true;
}

bool loadProject(Document& document, const std::string& dir, const std::string& name, std::string* why,
                 std::string* notice, FileLayer* layer, LoadReport* report) {
  if (notice) notice->clear();
  if (report) *report = LoadReport{};
  LoadedProject project;
  CellFileCache* cache = document.caches.cellFiles.get();
  FileLayer& files = layer ? *layer : systemFileLayer();
  CellFolders folders;
  if (!readProjectHeader(dir, name, project, why, files, folders)) return false;
  const int frames = int(project.cells.size()), layers = int(project.cells[0].size());
  const std::string key = cacheProjectKey(dir, name);

  // A cell whose file is known to hold a revision some current cell holds stays in memory as
  // it is: only the cells that differ are read, and the memory held grows by those alone.
  // Stamps are asked of the system's files, so a load through another file layer reads all.
  std::vector<std::vector<Image*>> kept(size_t(frames), std::vector<Image*>(size_t(layers), nullptr));
  std::unordered_set<const Image*> keptSet;
  std::unordered_set<uint64_t> taken;
  const bool mayKeep = cache && !layer && !document.externalCells && !folders.legacy && folders.project;
  const bool snapshot = cache && (cache->snapshots.count(key) || cache->snapshotDirs.count(dir));
  // In a snapshot whose cell list was let go, a file that is a link of a current cell's
  // holder (the same identity) holds that cell's pixels: the list is made anew from that.
  if (mayKeep && snapshot && !cache->projects.count(key)) {
    struct Held {
      CellFile file;
      const std::string* path;
      int still = -1;  // whether the holder's own name still has that file: asked once
    };
    std::unordered_map<uint64_t, Held> heldById;
    for (const auto& [revision, list] : cache->holders)
      for (const RevisionHolder& holder : list)
        if (holder.dir == dir && holder.stamp.fileId != 0)
          heldById[holder.stamp.fileId] = Held{CellFile{revision, holder.stamp}, &holder.path};
    std::unordered_map<std::string, uint64_t> ids;
    if (!heldById.empty()) {
      // Where the system gives no identities in a read of the folder, each file is asked.
      const bool listed = readFolderFileIds(projectFolderPath(dir, name), ids);
      std::vector<std::vector<CellFile>> cells(size_t(frames), std::vector<CellFile>(size_t(layers), CellFile{}));
      for (int f = 0; f < frames; ++f) {
        for (int l = 0; l < layers; ++l) {
          uint64_t fileId = 0;
          if (listed) {
            const auto id = ids.find(cellPngName(name, f, l));
            if (id != ids.end()) fileId = id->second;
          } else if (FileStamp stamp; readFileStamp(cellPngPath(dir, name, f, l), stamp)) {
            fileId = stamp.fileId;
          }
          const auto held = fileId ? heldById.find(fileId) : heldById.end();
          if (held == heldById.end()) continue;
          // A holder's file that is gone may have left its identity to a newer file.
          if (held->second.still < 0) {
            FileStamp now;
            held->second.still = readFileStamp(*held->second.path, now) && now == held->second.file.stamp;
          }
          if (held->second.still) cells[size_t(f)][size_t(l)] = held->second.file;
        }
      }
      cache->projects[key] = std::move(cells);
    }
  }
  if (mayKeep && cache->projects.count(key)) {
    // A snapshot's files are only ever replaced, never written into: their identities, read
    // in one pass over the folder, tell which are still this run's. Elsewhere (a user's
    // project, or no identities) each file is stamped.
    std::unordered_map<std::string, uint64_t> ids;
    const bool listed =
        snapshot && readFolderFileIds(projectFolderPath(dir, name), ids);
    std::unordered_map<uint64_t, Image*> current;
    for (const auto& frame : document.cells) {
      for (Image* cell : frame) {
        if (const uint64_t revision = cellRevision(document.changes, cell)) current[revision] = cell;
      }
    }
    for (int f = 0; f < frames; ++f) {
      for (int l = 0; l < layers; ++l) {
        const CellFile* known = knownCellFile(*cache, key, f, l);
        if (!known) continue;
        const auto found = current.find(known->revision);
        if (found == current.end() || keptSet.count(found->second)) continue;
        if (listed && known->stamp.fileId != 0) {
          const auto id = ids.find(cellPngName(name, f, l));
          if (id == ids.end() || id->second != known->stamp.fileId) continue;
        } else {
          FileStamp stamp;
          if (!readFileStamp(cellPngPath(dir, name, f, l), stamp) || !(stamp == known->stamp)) continue;
        }
        kept[f][l] = found->second;
        keptSet.insert(found->second);
        taken.insert(known->revision);
      }
    }
  }
  if (!readCells(project, folders, &kept)) {
    releaseLoadedProject(project);
    return refuse(why, dir, name, "there is not enough memory for its cells");
  }
  project.notice = unreadNotice(project, folders.unread);
  if (!mayKeep) {
    if (report) report->cellsDecoded = frames * layers;
    const bool applied = applyLoadedProject(document, project, why);
    if (applied && notice) *notice = project.notice;
    releaseLoadedProject(project);
    return applied;
  }
  Document fresh;
  bool resize = false;
  if (!prepareWorkingImages(document, project, fresh, resize, why)) {
    releaseLoadedProject(project);
    return false;
  }
  if (notice) *notice = project.notice;

  // Everything is in memory: the cells no longer in the grid go, the rest take their places.
  for (auto& frame : document.cells) {
    for (Image* cell : frame) {
      if (keptSet.count(cell)) continue;
      forgetCell(document.changes, cell);
      destroyImage(cell);
    }
  }
  std::vector<std::vector<CellFile>> known(size_t(frames), std::vector<CellFile>(size_t(layers), CellFile{}));
  document.cells.assign(size_t(frames), std::vector<Image*>(size_t(layers), nullptr));
  for (int f = 0; f < frames; ++f) {
    for (int l = 0; l < layers; ++l) {
      if (Image* cell = kept[f][l]) {
        document.cells[f][l] = cell;
        known[f][l] = *knownCellFile(*cache, key, f, l);
        rememberHolder(*cache, known[f][l].revision, dir, cellPngPath(dir, name, f, l), known[f][l].stamp);
        if (report) ++report->cellsKept;
        continue;
      }
      LoadedCell& loaded = project.cells[f][l];
      document.cells[f][l] = loaded.image;
      placeLoadedCell(document, cache, project, f, l, loaded, taken, known);
      loaded.image = nullptr;
      if (report) ++report->cellsDecoded;
    }
  }
  cache->projects[key] = std::move(known);
  if (snapshot) keepSnapshotList(*cache, dir, key);
  project.cells.clear();
  takeLoadedPlace(document, project, fresh, resize);
  return true;
}
