#pragma once
// Shared set-up for the skeleton tests: every test works in a fresh folder of its own (the
// module reads and writes relative paths), with small skeletons and skins built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch_dir.h"
#include "document/document.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "skeleton/bone.h"
#include "skeleton/skeleton_module.h"
#include "storage/png_codec.h"

inline void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Bones given as (parent, angle, length); every bone keyed only at the first and last frame.
struct BoneDef {
  int parent;
  double angle, length;
  Vec2 offset{};
};
inline std::vector<Bone> makeBones(const std::vector<BoneDef>& defs, int lastFrame = 0) {
  std::vector<Bone> bones(defs.size());
  for (size_t i = 0; i < defs.size(); ++i)
    initBone(bones[i], lastFrame, defs[i].parent, "bone" + std::to_string(i), defs[i].angle, defs[i].length,
             defs[i].offset);
  return bones;
}

// A 100 x 100 part picture, blank but for a filled square of the given colour.
inline Image* partPicture(uint32_t colour, int x = 40, int y = 40, int side = 20) {
  Image* image = createImage(100, 100, kBlankPixel);
  fillBox(image, x, y, x + side - 1, y + side - 1, colour);
  return image;
}

// Writes skin `name` with the given folders and parts (file = part name + ".png"); part i in
// folder j is painted with colour 0xFF000000 + 0x10 * (i + 1) + 0x1000 * (j + 1).
inline uint32_t fixtureColour(int part, int folder) { return 0xFF000000u + 0x10u * (part + 1) + 0x1000u * (folder + 1); }
inline void writeSkin(const std::string& name, const std::vector<std::string>& folders,
                      const std::vector<std::string>& parts) {
  std::string fols = std::to_string(folders.size()) + "\r\n";
  for (const std::string& f : folders) fols += "\"" + f + "\"\r\n";
  writeFile(name + "/" + name + ".fols", fols);
  std::string skin = std::to_string(parts.size()) + "\r\n";
  for (const std::string& p : parts) skin += "\"" + p + ".png\",\"" + p + "\"\r\n";
  writeFile(name + "/" + name + ".skin", skin);
  for (size_t j = 0; j < folders.size(); ++j) {
    std::filesystem::create_directories(name + "/" + folders[j]);
    for (size_t i = 0; i < parts.size(); ++i) {
      Image* picture = partPicture(fixtureColour(int(i), int(j)));
      savePng(picture, name + "/" + folders[j] + "/" + parts[i] + ".png");
      destroyImage(picture);
    }
  }
}

inline int countPixels(const Image* image, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) n += getPixel(image, x, y) == colour;
  return n;
}

// Mean position of the pixels of one colour; (-1, -1) when there are none.
inline Vec2 centreOf(const Image* image, uint32_t colour) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if (getPixel(image, x, y) == colour) sx += x, sy += y, ++n;
  return n ? Vec2{sx / n, sy / n} : Vec2{-1, -1};
}

// A BMP file as a new Image of its own size (from the header); nullptr when unreadable.
inline Image* readBmp(const std::string& path) {
  const std::string bytes = readFile(path);
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  auto i32 = [&](size_t at) {
    return int32_t(uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                   uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24);
  };
  const int32_t width = i32(18), height = std::abs(i32(22));
  Image* image = createImage(width, height);
  if (image && !loadBmp(image, path)) {
    destroyImage(image);
    return nullptr;
  }
  return image;
}
