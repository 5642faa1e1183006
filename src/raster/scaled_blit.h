#pragma once
#include <cstdint>
#include "platform/damage.h"
#include "platform/image.h"

// rotateScaleBlitClipped with angle 0, pixel for pixel, but cheaper: every row of an unturned
// picture samples the same texel columns, so they are worked out once and copied in runs
// (plain copies where the step is one texel, every other texel where it is two, one texel
// repeated where the picture is magnified), a row that samples the texel row of the row
// above is a copy of it, and texels of alpha 0, which change nothing, are skipped in runs.
// With `under`, the result is that of filling the clip with that colour first, in the same
// pass (rows the picture covers opaquely are not written twice). A null target is the
// screen.
//
// Read AsCapture, the source is a captured picture as the desktop copied it: each texel is
// taken through the picture mapping of picture_pixels.h (opaque, off the key colour), which
// costs only the texels the blit samples, in its own small row buffer. The pixels are those
// of the blit of the settled picture read AsStored.
enum class SourceReading : uint8_t { AsStored, AsCapture };
void scaleBlitClipped(Image* target, const DamageRect& clip, int32_t centreX, int32_t centreY, const Image* source,
                      float scaleX, float scaleY, bool flipX, bool flipY, bool keyTransparent, int32_t alpha,
                      const uint32_t* under = nullptr, SourceReading reading = SourceReading::AsStored);
