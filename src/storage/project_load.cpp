#include "storage/project_load.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/draw.h"
#include "storage/cell_hash.h"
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
    if (info.rgba8Png && readFileStamp(path, cell.record.stamp)) {
      cell.path = path;
      cell.record.key = cellContentKey(decoded);
      cell.record.dir = project.dir;
    }
    return true;
  }
  cell.image = createImage(project.width, project.height, kBlankPixel);
  if (cell.image && decoded) copyPixels(cell.image, decoded);
  destroyImage(decoded);
  return cell.image != nullptr;
}

void remember(CellFileCache* cache, const Image* cell, const LoadedCell& loaded) {
  if (!cache || loaded.path.empty()) return;
  cache->files[loaded.path] = loaded.record;
  cache->lastFile[cell] = loaded.path;
}

}  // namespace

void releaseLoadedProject(LoadedProject& project) {
  for (auto& frame : project.cells) {
    for (LoadedCell& cell : frame) destroyImage(cell.image);
  }
  project.cells.clear();
}

bool readProject(const std::string& dir, const std::string& name, LoadedProject& project, std::string* why) {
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
  const bool legacy = fs::exists(legacyMarkerPath(dir, name), error);
  project.cells.assign(size_t(frames), std::vector<LoadedCell>(size_t(layers)));
  for (int f = 0; f < frames; ++f) {
    for (int l = 0; l < layers; ++l) {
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
  // Working Images at another size would let the tools write past a cell; make them first.
  Document fresh;
  const bool resize = document.viewImage &&
                      (document.viewImage->width != project.width || document.viewImage->height != project.height);
  if (resize) {
    fresh.width = project.width;
    fresh.height = project.height;
    if (!createWorkingImages(fresh)) {
      return refuse(why, project.dir, project.name, "there is not enough memory for its working pictures");
    }
  }

  CellFileCache* cache = document.cellFiles.get();
  if (document.externalCells) {
    for (int f = 0; f < frames; ++f) {
      for (int l = 0; l < layers; ++l) {
        LoadedCell& loaded = project.cells[f][l];
        Image* lent = document.cells[f][l];
        copyPixels(lent, loaded.image);
        remember(cache, lent, loaded);
        destroyImage(loaded.image);
        loaded.image = nullptr;
      }
    }
  } else {
    releaseCells(document);
    document.cells.assign(size_t(frames), std::vector<Image*>(size_t(layers), nullptr));
    for (int f = 0; f < frames; ++f) {
      for (int l = 0; l < layers; ++l) {
        LoadedCell& loaded = project.cells[f][l];
        document.cells[f][l] = loaded.image;
        remember(cache, loaded.image, loaded);
        loaded.image = nullptr;
      }
    }
  }
  project.cells.clear();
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
  return true;
}

bool loadProject(Document& document, const std::string& dir, const std::string& name, std::string* why) {
  LoadedProject project;
  if (!readProject(dir, name, project, why)) return false;
  const bool applied = applyLoadedProject(document, project, why);
  releaseLoadedProject(project);
  return applied;
}
