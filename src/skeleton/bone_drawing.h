#pragma once
#include <vector>
#include "platform/damage.h"
#include "platform/image.h"
#include "skeleton/bone.h"
#include "skeleton/skin.h"

// Draws bone b's skin part at frame f into target: centred on the middle of the bone, scaled
// by s about the point (ox, oy), turned so the picture's top faces the bone's end joint.
// The root and invisible bones draw nothing. The simple rotator lands each part half a
// picture to the right and down compared with the rotate-and-scale blit.
void drawBonePart(Image* target, Skin& skin, const std::vector<Bone>& bones, int b, int f, double s, double ox,
                  double oy, bool simpleRotator);

// What the placement of a part reads of its bone's evaluated pose at one frame.
struct BonePose {
  double length = 0, angle = 0;
  Vec2 start;
};
// False for the root, an invisible bone or a frame the bone's lists do not hold: no part.
bool bonePoseAt(const std::vector<Bone>& bones, int b, int f, BonePose& pose);

// Where a part lands: the middle of the bone on the target, and its turn in degrees.
struct PartPlace {
  int32_t x = 0, y = 0;
  double scale = 1, angle = 0;
};
// False when the middle of the bone is no number or lies absurdly far away.
bool placePart(const BonePose& pose, double s, double ox, double oy, PartPlace& place);
// Draws the picture so placed, exactly as on the whole target but only inside clip.
void drawPlacedPart(Image* target, const DamageRect& clip, const Image* picture, const PartPlace& place,
                    bool simpleRotator);
// The target pixels that the picture's texels inside `part` can reach, so placed.
DamageRect placedPartReach(const Image* picture, const PartPlace& place, bool simpleRotator, const DamageRect& part);
