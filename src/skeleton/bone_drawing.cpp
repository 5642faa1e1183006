#include "skeleton/bone_drawing.h"

#include <cmath>
#include "raster/rotate_scale_blit.h"
#include "skeleton/simple_rotate.h"

namespace {
// Far beyond any target, yet safely inside int32 after rounding.
constexpr double kMaxPixel = 1e8;
}

void drawBonePart(Image* target, Skin& skin, const std::vector<Bone>& bones, int b, int f, double s, double ox,
                  double oy, bool simpleRotator) {
  if (!target || b <= 0 || b >= static_cast<int>(bones.size())) return;
  const Bone& bone = bones[b];
  if (!bone.visible || f < 0 || f >= static_cast<int>(bone.start.size()) || f >= static_cast<int>(bone.angle.size()) ||
      f >= static_cast<int>(bone.length.size()))
    return;
  const double length = bone.length[f], a = bone.angle[f];
  const double r = a / kDegreesPerRadian;
  const Vec2 start = bone.start[f];
  const double px = std::nearbyint(s * start.x + ox + (length / 2) * s * std::cos(r));
  const double py = std::nearbyint(s * start.y + oy + (length / 2) * s * std::sin(r));
  if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > kMaxPixel || std::fabs(py) > kMaxPixel) return;
  Image* picture = findPartImage(skin, bone.name);
  if (!picture) return;
  if (simpleRotator) {
    simpleRotate(target, picture, static_cast<float>(-(90 + a) / kDegreesPerRadian), static_cast<int>(px),
                 static_cast<int>(py), static_cast<float>(s));
  } else if (target->width >= 4 && target->height >= 4 && picture->width >= 2 && picture->height >= 2) {
    rotateScaleBlit(target, static_cast<int32_t>(px), static_cast<int32_t>(py), picture, static_cast<float>(s),
                    static_cast<float>(s), static_cast<float>(90 + a), false, false, true, 255);
  }
}
