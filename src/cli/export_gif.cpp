#include "cli/export_gif.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "cli/frame_timing.h"
#include "cli/progress.h"
#include "cli/staged_output.h"

#ifdef ROTOPIX_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace fs = std::filesystem;

std::vector<GifFramePlan> planGifFrames(const GifPalette& palette, int width, int height) {
  const size_t n = palette.frames.size();
  const int t = palette.transparent;
  std::vector<GifFramePlan> plans(n);
  // A frame with a hole where the one before it was opaque cannot be drawn over that one:
  // the one before is then written whole and cleared after it is shown.
  for (size_t i = 0; i + 1 < n && t >= 0; ++i) {
    const std::vector<uint8_t>& a = palette.frames[i];
    const std::vector<uint8_t>& b = palette.frames[i + 1];
    for (size_t k = 0; k < a.size(); ++k)
      if (b[k] == t && a[k] != t) {
        plans[i].clearAfter = true;
        break;
      }
  }
  for (size_t i = 0; i < n; ++i) {
    GifFramePlan& p = plans[i];
    const bool canvasEmpty = i == 0 || plans[i - 1].clearAfter;
    p.keepUnchanged = !canvasEmpty && t >= 0;
    p.width = width;
    p.height = height;
    if (canvasEmpty || p.clearAfter) continue;
    // Only the rectangle that changed since the frame before.
    const std::vector<uint8_t>& a = palette.frames[i - 1];
    const std::vector<uint8_t>& b = palette.frames[i];
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
      const uint8_t* ra = &a[size_t(y) * size_t(width)];
      const uint8_t* rb = &b[size_t(y) * size_t(width)];
      if (std::memcmp(ra, rb, size_t(width)) == 0) continue;
      int l = 0, r = width - 1;
      while (ra[l] == rb[l]) ++l;
      while (ra[r] == rb[r]) --r;
      x0 = std::min(x0, l);
      x1 = std::max(x1, r);
      y0 = std::min(y0, y);
      y1 = y;
    }
    if (x1 < 0) {
      // Nothing changed: one pixel keeps the frame (and its delay) in the animation.
      p.x = p.y = 0;
      p.width = p.height = 1;
    } else {
      p.x = x0;
      p.y = y0;
      p.width = x1 - x0 + 1;
      p.height = y1 - y0 + 1;
    }
  }
  return plans;
}

#ifdef ROTOPIX_HAVE_GIFLIB
namespace {

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

}  // namespace

bool encodeGif(const GifPalette& palette, const std::vector<GifFramePlan>& plans, int width, int height, int scale,
               double fps, std::vector<unsigned char>& out, std::string& why) {
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendBytes, &error);
  if (!gif) {
    why = std::string("the GIF encoder could not start: ") + GifErrorString(error);
    return false;
  }
  const int entries = static_cast<int>(palette.colours.size()) + (palette.transparent >= 0 ? 1 : 0);
  int size = 2;
  while (size < entries) size *= 2;
  std::vector<GifColorType> table(size_t(size), GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.colours.size(); ++i)
    table[i] = GifColorType{uint8_t(palette.colours[i] >> 16), uint8_t(palette.colours[i] >> 8),
                            uint8_t(palette.colours[i])};
  ColorMapObject* map = GifMakeMapObject(size, table.data());
  bool ok = map != nullptr;
  EGifSetGifVersion(gif, true);
  ok = ok && EGifPutScreenDesc(gif, width * scale, height * scale, 8, 0, map) == GIF_OK;
  // Loop for ever.
  static const unsigned char loop[3] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;

  const int t = palette.transparent;
  std::vector<GifPixelType> line;
  Progress progress("export GIF", static_cast<int>(plans.size()));
  for (size_t i = 0; ok && i < plans.size(); ++i) {
    const GifFramePlan& p = plans[i];
    GraphicsControlBlock control;
    control.DisposalMode = p.clearAfter ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = frameDuration(static_cast<int>(i), fps, 100);
    control.TransparentColor = t >= 0 ? t : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
         EGifPutImageDesc(gif, p.x * scale, p.y * scale, p.width * scale, p.height * scale, false, nullptr) == GIF_OK;
    const std::vector<uint8_t>& now = palette.frames[i];
    const uint8_t* before = p.keepUnchanged ? palette.frames[i - 1].data() : nullptr;
    line.resize(size_t(p.width) * size_t(scale));
    for (int y = p.y; ok && y < p.y + p.height; ++y) {
      const size_t start = size_t(y) * size_t(width) + size_t(p.x);
      for (int x = 0; x < p.width; ++x) {
        const uint8_t v = before && before[start + size_t(x)] == now[start + size_t(x)] ? uint8_t(t) : now[start + size_t(x)];
        std::memset(&line[size_t(x) * size_t(scale)], v, size_t(scale));
      }
      for (int r = 0; ok && r < scale; ++r) ok = EGifPutLine(gif, line.data(), static_cast<int>(line.size())) == GIF_OK;
    }
    progress.step();
  }
  progress.finish();
  if (!ok) why = std::string("the GIF encoder failed: ") + GifErrorString(gif->Error);
  if (map) GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK && ok) {
    why = std::string("the GIF encoder failed: ") + GifErrorString(error);
    ok = false;
  }
  return ok;
}
#else
bool encodeGif(const GifPalette&, const std::vector<GifFramePlan>&, int, int, int, double,
               std::vector<unsigned char>&, std::string& why) {
  why = "this build has no GIF support (giflib was not found when it was built)";
  return false;
}
#endif

bool exportGif(ExportJob& job, std::string& why) {
  const int width = job.project.width, height = job.project.height, scale = job.options.scale;
  if (int64_t(width) * scale > 65535 || int64_t(height) * scale > 65535) {
    why = "cannot write " + job.options.output + ": a GIF is at most 65535 pixels a side";
    return false;
  }
  GifPalette palette;
  if (!buildGifPalette(job.frames, job.options.dither, palette, why)) {
    why = "cannot write " + job.options.output + ": " + why;
    return false;
  }
  if (!palette.exact)
    std::fprintf(stderr, "rotopix export: the animation has more than 256 colours; they are reduced to %zu\n",
                 palette.colours.size());
  const std::vector<GifFramePlan> plans = planGifFrames(palette, width, height);
  std::vector<unsigned char> bytes;
  if (!encodeGif(palette, plans, width, height, scale, job.options.fps, bytes, why)) {
    why = "cannot write " + job.options.output + ": " + why;
    return false;
  }
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  return output.stage(job.options.output, bytes, why) && output.commit(why);
}
