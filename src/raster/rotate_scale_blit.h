#pragma once
#include <cstdint>
#include "platform/damage.h"
#include "platform/image.h"

// Draws the whole source centred on (centreX, centreY) of the target (nullptr: the screen),
// scaled along the source's axes (scales below 0.001 count as 0.001), mirrored, then turned
// clockwise by angle degrees; nearest-lower texel sampling. keyTransparent skips source pixels
// whose low 24 bits are 0xFF00FF; alpha (0..255) is a global opacity combined with the
// source's own alpha. Needs a target of at least 4 x 4 and a source of at least 2 x 2.
void rotateScaleBlit(Image* target, int32_t centreX, int32_t centreY, const Image* source, float scaleX,
                     float scaleY, float angle, bool flipX, bool flipY, bool keyTransparent, int32_t alpha);

// The same drawing limited to the target's pixels inside `clip`: those come out exactly as
// the whole blit makes them, and no pixel outside is touched.
void rotateScaleBlitClipped(Image* target, const DamageRect& clip, int32_t centreX, int32_t centreY,
                            const Image* source, float scaleX, float scaleY, float angle, bool flipX, bool flipY,
                            bool keyTransparent, int32_t alpha);

// Where on the target the source's texels inside `sourcePart` can land when the same blit is
// drawn (a little generous, never short): what a change of those texels can change there.
DamageRect rotateScaleBlitReach(int32_t centreX, int32_t centreY, int32_t sourceWidth, int32_t sourceHeight,
                                float scaleX, float scaleY, float angle, bool flipX, bool flipY,
                                const DamageRect& sourcePart);
