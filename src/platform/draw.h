#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

struct KeyMask;

// Clipped primitives on any target Image (the screen's Image included).
// Fractional coordinates round to the nearest pixel, halves away from zero.

void setPixel(Image* target, int x, int y, uint32_t colour);
uint32_t getPixel(const Image* target, int x, int y);  // 0xFFFFFFFF outside

void drawLine(Image* target, double x1, double y1, double x2, double y2, uint32_t colour);  // both ends
void drawBox(Image* target, double x1, double y1, double x2, double y2, uint32_t colour);   // outline, corners in any order
void fillBox(Image* target, double x1, double y1, double x2, double y2, uint32_t colour);   // both corners included
void drawHLine(Image* target, int x1, int x2, int y, uint32_t colour);

// Circle or ellipse about (cx, cy): aspect a (0 means 1) gives x radius r / a and
// y radius r when a > 1, else x radius r and y radius r * |a|; r <= 0 draws nothing. The centre
// rounds to a pixel and a radius-r circle reaches r pixels each way from it; a zero radius on one
// axis gives a straight line.
void drawEllipse(Image* target, double cx, double cy, double r, uint32_t colour, double aspect = 0);
void fillEllipse(Image* target, double cx, double cy, double r, uint32_t colour, double aspect = 0);

// 8 x 8 font; the first glyph's top-left at (x, y); glyph pixels only.
void drawText(Image* target, double x, double y, const std::string& text, uint32_t colour);
void drawText(Image* target, double x, double y, const std::string& text);  // in the foreground colour

// Blits with the source's top-left at (x, y).
void blitCopy(Image* target, const Image* source, int x, int y);   // every pixel replaces, alpha included
void blitKeyed(Image* target, const Image* source, int x, int y);  // skips key-coloured source pixels
// blitKeyed onto a target filled with `under` first, in one pass: key-coloured source pixels give `under`.
void blitKeyedOver(Image* target, const Image* source, int x, int y, uint32_t under);
// blitKeyedOver that also sets, from the pixels it writes, the key bits of the window mask
// (the frame's mask; the target's pixel (0, 0) is its (maskX, maskY)). True when a bit changed.
bool blitKeyedOverUpdatingMask(Image* target, const Image* source, int x, int y, uint32_t under, KeyMask& mask,
                               int maskX, int maskY);
void blitAlpha(Image* target, const Image* source, int x, int y);  // d + ((s - d) * sA >> 8) on every channel

// BMP: a missing or broken file leaves the Image unchanged; rows and columns beyond it are dropped.
bool loadBmp(Image* into, const std::string& path);
// The same from the file's bytes already read (by a reader that follows no link).
bool decodeBmp(Image* into, const uint8_t* bytes, size_t size);
bool saveBmp(const Image* image, const std::string& path);
// The file saveBmp writes, in memory (for callers that write files their own way).
bool encodeBmp(const Image* image, std::vector<uint8_t>& out);
