/*
 * Turns a bone's evaluated pose into a picture on a target: bonePoseAt reads one frame, placePart
 * finds the pixel and turn, and drawPlacedPart passes them to one of two rotators. drawBonePart
 * runs the whole chain; a caller redrawing only a region runs the steps itself and asks
 * placedPartReach which pixels to refresh. Drawing and reach must agree on rotator, angle and
 * float scale, or a partial redraw leaves stale pixels.
 */
#include "skeleton/bone_drawing.h"

#include <algorithm>
#include <cmath>
#include "raster/rotate_scale_blit.h"
#include "skeleton/simple_rotate.h"

namespace {
// Far beyond any target, yet safely inside int32 after rounding.
constexpr double kMaxPixel = 1e8;

// The simple rotator takes radians, with the opposite sign to the degrees given to the blit. A
// bone at -90 degrees, pointing up, gives 0.
float simpleAngle(const PartPlace& place) { return static_cast<float>(-(90 + place.angle) / kDegreesPerRadian); }
}  // namespace

bool bonePoseAt(const std::vector<Bone>& bones, int b, int f, BonePose& pose) {
  if (b <= 0 || b >= static_cast<int>(bones.size())) return false;
  const Bone& bone = bones[b];
  if (!bone.visible || f < 0 || f >= static_cast<int>(bone.start.size()) || f >= static_cast<int>(bone.angle.size()) ||
      f >= static_cast<int>(bone.length.size()))
    return false;
  pose = {bone.length[f], bone.angle[f], bone.start[f]};
  return true;
}

// Walks half the length from the first joint along the angle. Start (10, 20), length 40, angle 90,
// s 2 and origin (300, 100) give x = 20 + 300 + 0 = 320 and y = 40 + 100 + 40 = 180.
bool placePart(const BonePose& pose, double s, double ox, double oy, PartPlace& place) {
  const double r = pose.angle / kDegreesPerRadian;
  const double px = std::nearbyint(s * pose.start.x + ox + (pose.length / 2) * s * std::cos(r));
  const double py = std::nearbyint(s * pose.start.y + oy + (pose.length / 2) * s * std::sin(r));
  // NaN would pass both magnitude tests, so it needs its own check; casting it or a huge value to
  // int32 is undefined.
  if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > kMaxPixel || std::fabs(py) > kMaxPixel) return false;
  place = {static_cast<int32_t>(px), static_cast<int32_t>(py), s, pose.angle};
  return true;
}

void drawPlacedPart(Image* target, const DamageRect& clip, const Image* picture, const PartPlace& place,
                    bool simpleRotator) {
  if (!target || !picture) return;
  const DamageRect inside = intersect(clip, {0, 0, target->width, target->height});
  if (inside.empty()) return;
  if (simpleRotator) {
    // The simple rotator works in whole pixels from its corner, so moving the target moves
    // its pixels alike: the clip is a view of the target's rows.
    Image part = imagePart(*target, inside);
    simpleRotate(&part, picture, simpleAngle(place), place.x - inside.x0, place.y - inside.y0,
                 static_cast<float>(place.scale));
  } else if (target->width >= 4 && target->height >= 4 && picture->width >= 2 && picture->height >= 2) {
    rotateScaleBlitClipped(target, inside, place.x, place.y, picture, static_cast<float>(place.scale),
                           static_cast<float>(place.scale), static_cast<float>(90 + place.angle), false, false, true,
                           255);
  }
}

DamageRect placedPartReach(const Image* picture, const PartPlace& place, bool simpleRotator, const DamageRect& part) {
  if (!picture) return {};
  if (simpleRotator) {
    // Its whole sweep: the square it walks around the picture's centre.
    const int cx = picture->width / 2, cy = picture->height / 2;
    const double s = static_cast<float>(place.scale);
    // Half the diagonal of a square on the longer side. A 20 x 10 picture at scale 2 gives 28.28,
    // so with cx 10 the sweep runs from place.x - 18 to place.x + 38 before the margin is added.
    const double radius = std::max(picture->width, picture->height) * s * 1.4142135623730951 / 2;
    const double x0 = place.x + std::nearbyint(cx - radius), x1 = place.x + std::nearbyint(cx + radius);
    const double y0 = place.y + std::nearbyint(cy - radius), y1 = place.y + std::nearbyint(cy + radius);
    // Negated so that NaN also ends up here; the huge box becomes the whole view once the caller
    // clips it.
    if (!(std::fabs(x0) < 2e9 && std::fabs(x1) < 2e9 && std::fabs(y0) < 2e9 && std::fabs(y1) < 2e9)) return {-2000000000, -2000000000, 2000000000, 2000000000};
    return {int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2};
  }
  return rotateScaleBlitReach(place.x, place.y, picture->width, picture->height, static_cast<float>(place.scale),
                              static_cast<float>(place.scale), static_cast<float>(90 + place.angle), false, false, part);
}

void drawBonePart(Image* target, Skin& skin, const std::vector<Bone>& bones, int b, int f, double s, double ox,
                  double oy, bool simpleRotator) {
  if (!target) return;
  BonePose pose;
  PartPlace place;
  if (!bonePoseAt(bones, b, f, pose) || !placePart(pose, s, ox, oy, place)) return;
  Image* picture = findPartImage(skin, bones[b].name);
  drawPlacedPart(target, {0, 0, target->width, target->height}, picture, place, simpleRotator);
}
