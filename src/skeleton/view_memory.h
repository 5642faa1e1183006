#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "platform/damage.h"
#include "platform/image.h"
#include "skeleton/zoomed_preview.h"

// A part picture as the skeleton view last showed it: its revision and, where the view draws
// the parts itself, a copy to find what painting changed.
struct ShownPartPicture {
  const Image* picture = nullptr;
  uint64_t revision = 0;
  std::shared_ptr<Image> copy;
};

// What the skeleton view was last drawn from beyond its key (which holds everything that
// moves or is written there): the pictures that can change in place, so a new reference
// picture or a painted part is drawn again only where it shows.
struct SkeletonViewMemory {
  bool valid = false;
  uint64_t pictureVersion = 0;
  DamageRect reference;  // where the reference picture reaches
  std::vector<ShownPartPicture> pictures;
  std::shared_ptr<Image> preview;  // the pixel preview as last drawn
  ZoomedPreview zoomedPreview;     // and as the view shows it
};
