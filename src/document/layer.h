#pragma once
#include <cstdint>
#include <string>

// What a layer is beside its cells: how it shows and whether it may be drawn on.
struct Layer {
  std::string name;       // empty: called "layer N" by its index
  bool visible = true;    // hidden layers are left out of the canvas, playback and exports
  bool locked = false;    // no tool changes a locked layer's cells
  int32_t opacity = 255;  // 0 ... 255, applied to its cells' alpha wherever they are composed
};
