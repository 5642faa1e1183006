#pragma once
#include <cstdint>

// Hue, saturation and value, each in 0..1 when produced by rgbToHsv.
// Hue 0 is red, 1/3 green, 2/3 blue; hue 1 equals hue 0.
struct Hsv {
  double h, s, v;
};

// The alpha byte is ignored.
Hsv rgbToHsv(uint32_t colour);
// Gives alpha 0xFF. Channels outside 0..255 (from s or v outside 0..1) keep the low 8 bits
// of their rounded value, so a step past black wraps instead of stopping.
uint32_t hsvToRgb(double h, double s, double v);
