// The project loader on any project: a project file and its cell pictures, in either layout,
// loaded into a Document with or without working Images and into lent cells. A refused load
// leaves the Document as it was; an accepted one gives a whole grid of cells of the stated
// size, which saved and loaded again gives the same pixels.
//
// Input: one byte of choices, then the project file, then one part per cell picture in
// frame-major order (kPartMarker between parts).
#include <cmath>
#include <cstring>

#include "document/document.h"
#include "editor/document_edit.h"
#include "fuzz/fuzz_support.h"
#include "platform/draw.h"
#include "storage/project_load.h"
#include "storage/project_save.h"
#include "storage/text_items.h"

namespace {

fuzz::Sandbox* sandbox = nullptr;

enum Choice : uint8_t { kLegacyLayout = 1, kLentCells = 2, kWorkingImages = 4, kReloadInto = 8 };

// Past this many cell pixels an input costs the fuzzer seconds and finds nothing new: the
// limits themselves are checked by the unit tests.
constexpr int64_t kFuzzPixelBudget = int64_t(1) << 20;

struct Stated {
  int32_t width = 0, height = 0, lastFrame = 0, lastLayer = 0;
};

Stated readStated(const std::string& text) {
  ItemReader reader;
  openItemText(reader, text);
  Stated s;
  s.width = readIntItem(reader);
  s.height = readIntItem(reader);
  s.lastFrame = readIntItem(reader);
  s.lastLayer = readIntItem(reader);
  closeItemFile(reader);
  return s;
}

struct Snapshot {
  int32_t width, height, currentFrame, currentLayer, panX, panY;
  float zoom;
  std::vector<std::vector<Image*>> cells;
  Image* viewImage;
  std::vector<Image*> pixels;  // copies of the cells, frame by frame
};
Snapshot snapshotOf(const Document& d) {
  Snapshot s{d.width, d.height, d.currentFrame, d.currentLayer, d.panX, d.panY, d.zoom, d.cells, d.viewImage, {}};
  for (const auto& frame : d.cells)
    for (const Image* cell : frame) s.pixels.push_back(copyImage(cell));
  return s;
}
void release(Snapshot& s) {
  for (Image* image : s.pixels) destroyImage(image);
}
bool unchanged(const Document& d, const Snapshot& s) {
  return d.width == s.width && d.height == s.height && d.currentFrame == s.currentFrame &&
         d.currentLayer == s.currentLayer && d.panX == s.panX && d.panY == s.panY &&
         std::memcmp(&d.zoom, &s.zoom, sizeof s.zoom) == 0 && d.cells == s.cells && d.viewImage == s.viewImage;
}
bool samePixelsAs(const Document& d, const Snapshot& s) {
  size_t i = 0;
  for (const auto& frame : d.cells)
    for (const Image* cell : frame)
      if (i >= s.pixels.size() || !fuzz::samePixels(cell, s.pixels[i++])) return false;
  return i == s.pixels.size();
}

void checkWhole(const Document& d) {
  fuzz::check(d.width > 0 && d.height > 0, "a loaded document has no size");
  fuzz::check(std::isfinite(d.zoom) && d.zoom > 0, "a loaded document has an unusable zoom");
  fuzz::check(frameCount(d) >= 1 && frameCount(d) <= kMaxFrames, "a loaded grid has a bad frame count");
  fuzz::check(layerCount(d) >= 1 && layerCount(d) <= kMaxLayers, "a loaded grid has a bad layer count");
  for (const auto& frame : d.cells) {
    fuzz::check(static_cast<int>(frame.size()) == layerCount(d), "a loaded grid is ragged");
    for (const Image* cell : frame)
      fuzz::check(cell && cell->width == d.width && cell->height == d.height, "a loaded cell is missing or misfit");
  }
  if (d.viewImage)
    fuzz::check(d.viewImage->width == d.width && d.viewImage->height == d.height,
                "working images left at another size");
}

// What is saved comes back: every pixel, the position, the pan, and the zoom as written.
void checkSavedComesBack(Document& d) {
  const std::string dir = sandbox->path("again");
  std::string why;
  fuzz::check(saveProject(d, dir, "p", false, &why), "a loaded document cannot be saved");
  Document back;
  initDocument(back);
  fuzz::check(loadProject(back, dir, "p", &why), "a saved document cannot be loaded");
  fuzz::check(back.width == d.width && back.height == d.height && frameCount(back) == frameCount(d) &&
                  layerCount(back) == layerCount(d),
              "a saved document comes back at another shape");
  fuzz::check(back.currentFrame == d.currentFrame && back.currentLayer == d.currentLayer && back.panX == d.panX &&
                  back.panY == d.panY,
              "a saved document comes back at another position");
  fuzz::check(std::fabs(back.zoom - d.zoom) <= d.zoom * 1e-6f, "a saved zoom comes back too far off");
  for (int f = 0; f < frameCount(d); ++f)
    for (int l = 0; l < layerCount(d); ++l)
      fuzz::check(fuzz::samePixels(back.cells[f][l], d.cells[f][l]), "a saved cell comes back with other pixels");
  destroyDocument(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!sandbox) sandbox = new fuzz::Sandbox;
  if (size < 1) return 0;
  const uint8_t choices = data[0];
  const std::vector<std::string> parts = fuzz::splitParts(data + 1, size - 1);
  const Stated stated = readStated(parts[0]);
  const int64_t layers = int64_t(stated.lastLayer) + 1;
  if (stated.width > 0 && stated.height > 0 && stated.lastFrame >= 0 && layers > 0 &&
      double(stated.width) * stated.height * (double(stated.lastFrame) + 1) * double(layers) > kFuzzPixelBudget)
    return 0;

  sandbox->clear();
  const bool legacy = choices & kLegacyLayout;
  sandbox->write("saves/p.rsc", parts[0]);
  if (legacy) sandbox->write("saves/p/old/old.txt", "");
  for (size_t i = 1; i < parts.size() && layers > 0; ++i) {
    const int64_t frame = int64_t(i - 1) / layers, layer = int64_t(i - 1) % layers;
    const std::string f = std::to_string(frame), l = std::to_string(layer);
    sandbox->write(legacy ? "saves/p/old/p" + f + "_" + l + ".bmp" : "saves/p/p" + l + "_" + f + ".png", parts[i]);
  }

  Document document;
  initDocument(document);
  std::vector<Image*> lent;
  if (choices & kLentCells) {
    // Skin painting: two 100 x 100 pictures lent to the Document.
    for (int i = 0; i < 2; ++i) lent.push_back(createImage(100, 100, 0xFF00FF00 + i));
    fuzz::check(attachImageList(document, lent), "cannot lend the pictures");
  } else {
    fuzz::check(newDocument(document, 7, 5), "cannot make the document");
  }
  if (choices & kWorkingImages) fuzz::check(createWorkingImages(document), "cannot make the working images");

  Snapshot before = snapshotOf(document);
  std::string why;
  const std::string dir = sandbox->path("saves");
  if (loadProject(document, dir, "p", &why)) {
    checkWhole(document);
    if (choices & kLentCells) fuzz::check(document.cells == before.cells, "lent cells were replaced");
    checkSavedComesBack(document);
    // A second load over the first (undo and reload do this) gives the same again.
    if (choices & kReloadInto) {
      fuzz::check(loadProject(document, dir, "p", &why), "a project that loaded once does not load again");
      checkWhole(document);
    }
  } else {
    fuzz::check(!why.empty(), "a refused load gave no reason");
    fuzz::check(unchanged(document, before), "a refused load changed the document");
    fuzz::check(samePixelsAs(document, before), "a refused load changed cell pixels");
  }
  release(before);
  destroyDocument(document);
  for (Image* image : lent) destroyImage(image);
  return 0;
}
