#include "storage/project_load.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/draw.h"
#include "storage/file_stamp.h"
#include "storage/png_codec.h"
#include "storage/project_paths.h"
#include "storage/text_items.h"

namespace fs = std::filesystem;

namespace {

// A project file is three short lines; anything far larger is not one.
constexpr uintmax_t kMaxProjectFileBytes = 64 * 1024;

std::string describe(const std::string& dir, const std::string& name) { return dir + "/" + name; }

bool refuse(std::string* why, const std::string& dir, const std::string& name, const std::string& problem) {
  if (why) *why = "Could not open project " + describe(dir, name) + ": " + problem;
  return false;
}

void copyPixels(Image* target, const Image* source) {
  const int rows = std::min(target->height, source->height);
  const size_t bytes = size_t(std::min(target->width, source->width)) * 4;
  for (int y = 0; y < rows; ++y) std::memcpy(target->row(y), source->row(y), bytes);
}

// The cell's picture at the document's size: as decoded when it fits, else on a blank cell.
bool readCell(const LoadedProject& project, int frame, int layer, bool legacy, LoadedCell& cell) {
  if (legacy) {
    // The older layout starts from transparent black; a missing bitmap leaves it so.
    cell.image = createImage(project.width, project.height, 0x00000000);
    if (!cell.image) return false;
    loadBmp(cell.image, legacyCellBmpPath(project.dir, project.name, frame, layer));
    return true;
  }
  const std::string path = cellPngPath(project.dir, project.name, frame, layer);
  PictureFileInfo info;
  Image* decoded = loadPicture(path, &info);
  if (decoded && decoded->width == project.width && decoded->height == project.height) {
    cell.image = decoded;
    // Only a file just like the saver writes may later stand for the cell.
    cell.exact = info.rgba8Png && readFileStamp(path, cell.stamp);
    return true;
  }
  cell.image = createImage(project.width, project.height, kBlankPixel);
  if (cell.image && decoded) copyPixels(cell.image, decoded);
  destroyImage(decoded);
  return cell.image != nullptr;
}

// Gives a cell read from its file its revision: the one the file is known to hold, else a new
// one, which the file is known to hold from now on when it is exactly the cell.
void placeLoadedCell(Document& document, CellFileCache* cache, const LoadedProject& project, int frame, int layer,
                     const LoadedCell& loaded, std::unordered_set<uint64_t>& taken,
                     std::vector<std::vector<CellFile>>& files) {
  CellFile& file = files[size_t(frame)][size_t(layer)];
  file = CellFile{};
  const std::string key = cacheProjectKey(project.dir, project.name);
  const CellFile* known = cache && loaded.exact ? knownCellFile(*cache, key, frame, layer) : nullptr;
  uint64_t revision = 0;
  if (known && known->stamp == loaded.stamp && taken.insert(known->revision).second) {
    revision = known->revision;
    setCellRevision(document.changes, loaded.image, revision);
  } else {
    revision = markCellChanged(document.changes, loaded.image);
    taken.insert(revision);
  }
  if (!cache || !loaded.exact) return;
  file = {revision, loaded.stamp};
  rememberHolder(*cache, revision, project.dir, cellPngPath(project.dir, project.name, frame, layer), loaded.stamp);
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
}

bool usesLegacyLayout(const std::string& dir, const std::string& name) {
  std::error_code error;
  return fs::exists(legacyMarkerPath(dir, name), error);
}

}  // namespace

void releaseLoadedProject(LoadedProject& project) {
  for (auto& frame : project.cells) {
    for (LoadedCell& cell : frame) destroyImage(cell.image);
  }
  project.cells.clear();
}

bool readProjectFile(const std::string& dir, const std::string& name, LoadedProject& project, std::string* why) {
  releaseLoadedProject(project);
  if (why) why->clear();
  if (!projectNameAcceptable(name)) return refuse(why, dir, name, projectNameRefusal(name));
  const std::string path = projectFilePath(dir, name);
  std::error_code error;
  if (!fs::exists(path, error)) return refuse(why, dir, name, "the file is missing");
  const uintmax_t size = fs::file_size(path, error);
  if (error) return refuse(why, dir, name, "the file cannot be read");
  if (size > kMaxProjectFileBytes) return refuse(why, dir, name, "the file is too large to be a project file");
  ItemReader reader;
  if (!openItemFile(reader, path)) return refuse(why, dir, name, "the file cannot be read");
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
  if (!documentShapeAcceptable(width, height, frames, layers)) {
    return refuse(why, dir, name, "its " + std::to_string(frames) + " x " + std::to_string(layers) + " cells of " +
                                      stated + " would not fit in memory (a document holds at most " +
                                      std::to_string(kMaxCellPixels) + " pixels a cell, " +
                                      std::to_string(kMaxDocumentPixels) + " in all)");
  }
  if (!std::isfinite(project.zoom) || project.zoom <= 0) {
    return refuse(why, dir, name, "its zoom (" + formatItemFloat(project.zoom) + ") is not usable");
  }
  project.dir = dir;
  project.name = name;
  project.width = width;
  project.height = height;
  project.cells.assign(size_t(frames), std::vector<LoadedCell>(size_t(layers)));
  return true;
}

bool readProject(const std::string& dir, const std::string& name, LoadedProject& project, std::string* why) {
  if (!readProjectFile(dir, name, project, why)) return false;
  const bool legacy = usesLegacyLayout(dir, name);
  for (int f = 0; f < int(project.cells.size()); ++f) {
    for (int l = 0; l < int(project.cells[f].size()); ++l) {
      if (readCell(project, f, l, legacy, project.cells[f][l])) continue;
      releaseLoadedProject(project);
      return refuse(why, dir, name, "there is not enough memory for its cells");
    }
  }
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

  CellFileCache* cache = document.cellFiles.get();
  if (document.externalCells) {
    for (int f = 0; f < frames; ++f) {
      for (int l = 0; l < layers; ++l) {
        LoadedCell& loaded = project.cells[f][l];
        copyPixels(document.cells[f][l], loaded.image);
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
                 LoadReport* report) {
  if (report) *report = LoadReport{};
  LoadedProject project;
  CellFileCache* cache = document.cellFiles.get();
  const bool legacy = usesLegacyLayout(dir, name);
  if (!cache || document.externalCells || legacy) {
    if (!readProject(dir, name, project, why)) return false;
    if (report) report->cellsDecoded = int(project.cells.size() * project.cells[0].size());
    const bool applied = applyLoadedProject(document, project, why);
    releaseLoadedProject(project);
    return applied;
  }
  if (!readProjectFile(dir, name, project, why)) return false;
  const int frames = int(project.cells.size()), layers = int(project.cells[0].size());
  const std::string key = cacheProjectKey(dir, name);

  // A cell whose file is known to hold a revision some current cell holds stays in memory as
  // it is: only the cells that differ are read, and the memory held grows by those alone.
  std::unordered_map<uint64_t, Image*> current;
  for (const auto& frame : document.cells) {
    for (Image* cell : frame) {
      if (const uint64_t revision = cellRevision(document.changes, cell)) current[revision] = cell;
    }
  }
  std::vector<std::vector<Image*>> kept(size_t(frames), std::vector<Image*>(size_t(layers), nullptr));
  std::unordered_set<const Image*> keptSet;
  std::unordered_set<uint64_t> taken;
  for (int f = 0; f < frames; ++f) {
    for (int l = 0; l < layers; ++l) {
      const CellFile* known = knownCellFile(*cache, key, f, l);
      if (!known) continue;
      const auto found = current.find(known->revision);
      if (found == current.end() || keptSet.count(found->second)) continue;
      FileStamp stamp;
      if (!readFileStamp(cellPngPath(dir, name, f, l), stamp) || !(stamp == known->stamp)) continue;
      kept[f][l] = found->second;
      keptSet.insert(found->second);
      taken.insert(known->revision);
    }
  }
  for (int f = 0; f < frames; ++f) {
    for (int l = 0; l < layers; ++l) {
      if (kept[f][l] || readCell(project, f, l, false, project.cells[f][l])) continue;
      releaseLoadedProject(project);
      return refuse(why, dir, name, "there is not enough memory for its cells");
    }
  }
  Document fresh;
  bool resize = false;
  if (!prepareWorkingImages(document, project, fresh, resize, why)) {
    releaseLoadedProject(project);
    return false;
  }

  // Everything is in memory: the cells no longer in the grid go, the rest take their places.
  for (auto& frame : document.cells) {
    for (Image* cell : frame) {
      if (keptSet.count(cell)) continue;
      forgetCell(document.changes, cell);
      destroyImage(cell);
    }
  }
  std::vector<std::vector<CellFile>> files(size_t(frames), std::vector<CellFile>(size_t(layers), CellFile{}));
  document.cells.assign(size_t(frames), std::vector<Image*>(size_t(layers), nullptr));
  for (int f = 0; f < frames; ++f) {
    for (int l = 0; l < layers; ++l) {
      if (Image* cell = kept[f][l]) {
        document.cells[f][l] = cell;
        files[f][l] = *knownCellFile(*cache, key, f, l);
        rememberHolder(*cache, files[f][l].revision, dir, cellPngPath(dir, name, f, l), files[f][l].stamp);
        if (report) ++report->cellsKept;
        continue;
      }
      LoadedCell& loaded = project.cells[f][l];
      document.cells[f][l] = loaded.image;
      placeLoadedCell(document, cache, project, f, l, loaded, taken, files);
      loaded.image = nullptr;
      if (report) ++report->cellsDecoded;
    }
  }
  cache->projects[key] = std::move(files);
  project.cells.clear();
  takeLoadedPlace(document, project, fresh, resize);
  return true;
}
