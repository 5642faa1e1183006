#pragma once
#include <vector>
#include "platform/image.h"
#include "skeleton/bone.h"
#include "skeleton/skin.h"

// Draws bone b's skin part at frame f into target: centred on the middle of the bone, scaled
// by s about the point (ox, oy), turned so the picture's top faces the bone's end joint.
// The root and invisible bones draw nothing. The simple rotator lands each part half a
// picture to the right and down compared with the rotate-and-scale blit.
void drawBonePart(Image* target, Skin& skin, const std::vector<Bone>& bones, int b, int f, double s, double ox,
                  double oy, bool simpleRotator);
