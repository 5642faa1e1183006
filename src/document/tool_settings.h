#pragma once
#include <array>
#include <cstdint>

// What the artist chose for each tool beyond its colour: the size and shape of its tip.
struct TipChoice {
  int32_t size = 0;  // 0 until chosen: the tool's own default
  bool square = false;
};

struct ToolSettings {
  static constexpr int kSlots = 16;  // room for every tool number
  std::array<TipChoice, kSlots> tips{};
  // The 1-pixel pencil leaves no L-shaped corners in a freehand line.
  bool pixelPerfect = false;
};
