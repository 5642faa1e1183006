/*
 * Fills cells with pixels computed from a seed, so a test can rebuild or compare them without
 * stored pictures, and reads and writes files as raw bytes. A document made here owns its Images
 * until destroyDocument.
 */
#pragma once
// Small documents with recognisable pixels for the project file tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/document.h"

// Every pixel different from its neighbours and from other cells, alpha included.
inline void paintPattern(Image* image, uint32_t seed) {
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // Unsigned arithmetic wraps, and the mixing steps can all be undone, so different sums give
      // different pixels. Within one image a sum first repeats 977 columns across and 131 rows up.
      uint32_t v = seed * 2654435761u + uint32_t(y * 977 + x * 131);
      v ^= v >> 13;
      v *= 0x5bd1e995u;
      image->row(y)[x] = v ^ (v >> 15);
    }
  }
}

// A document of frames x layers patterned cells, without working Images.
inline void makePatternDocument(Document& d, int width, int height, int frames, int layers) {
  initDocument(d);
  d.width = width;
  d.height = height;
  d.cells.assign(frames, std::vector<Image*>(layers, nullptr));
  for (int f = 0; f < frames; ++f) {
    for (int l = 0; l < layers; ++l) {
      d.cells[f][l] = createImage(width, height, 0);
      // Seeds differ while there are at most 100 layers: frame 1, layer 0 gives 101, as frame 0,
      // layer 100 would.
      paintPattern(d.cells[f][l], uint32_t(f * 100 + l + 1));
      // paintPattern touches only pixels, so the document has to be told of the change.
      markCellChanged(d.changes, d.cells[f][l]);
    }
  }
}

inline bool samePixels(const Image* a, const Image* b) {
  // Two null images count as different.
  if (!a || !b || a->width != b->width || a->height != b->height) return false;
  for (int y = 0; y < a->height; ++y) {
    for (int x = 0; x < a->width; ++x) {
      if (a->row(y)[x] != b->row(y)[x]) return false;
    }
  }
  return true;
}

inline bool allPixels(const Image* image, uint32_t colour) {
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if (image->row(y)[x] != colour) return false;
    }
  }
  return true;
}

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, just like an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  const auto parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder to create.
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string fixturePath(const std::string& relative) {
  return std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/projects/" + relative;
}
