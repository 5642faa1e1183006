/*
 * Turns the flattened frames into one looping GIF by reducing them to palette indices, planning
 * which rectangle of each frame to write, and encoding. Planning runs in frame order because each
 * plan depends on the one before it. After that the palette and plans are only read, so frames can
 * be compressed independently, each as a small GIF whose blocks are cut out and joined in order.
 * Scaling is applied during encoding, so plans stay in unscaled pixels. Without giflib, encodeGif
 * just reports a reason and fails.
 */
#include "cli/export_gif.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

#include "cli/frame_timing.h"
#include "cli/parallel_for.h"
#include "cli/progress.h"
#include "cli/staged_output.h"

#ifdef ROTOPIX_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace fs = std::filesystem;

namespace {

// The smallest rectangle around the points added, with both corners inside it. It starts inverted
// so that the first point sets all four sides, and x1 stays -1 until then, which is how empty()
// tells.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
  void add(int x, int y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // Two opposite corners are enough to cover the other box. An empty one is skipped, since its
  // starting values of 1 << 30 would stretch this box far outside the picture.
  void add(const Box& b) {
    if (!b.empty()) {
      add(b.x0, b.y0);
      add(b.x1, b.y1);
    }
  }
};

// The right and bottom edges are exclusive here, unlike the corners of a Box.
bool inside(const GifFramePlan& p, int x, int y) {
  return x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height;
}

}  // namespace

// Looking back one frame is enough, because drawing a frame's rectangle leaves the viewer showing
// exactly that frame's pixels. Only a clear afterwards changes this, and only inside the
// rectangle. For frame 0 the answer has meaning only if the palette has a transparent index:
// planGifFrames does not ask for that frame, and encodeFrame asks only when keepUnchanged is set,
// which needs such an index.
uint8_t gifPixelBefore(const GifPalette& palette, const std::vector<GifFramePlan>& plans, size_t frame, int x, int y,
                       int width) {
  if (frame == 0) return uint8_t(palette.transparent);
  const GifFramePlan& before = plans[frame - 1];
  if (before.clearAfter && inside(before, x, y)) return uint8_t(palette.transparent);
  return palette.frames[frame - 1][size_t(y) * size_t(width) + size_t(x)];
}

// For a 4 by 1 picture with frame 0 as 1 1 t t and frame 1 as 1 t t t, the hole at x = 1 makes
// frame 0 cleared after showing. Frame 0 covers the whole picture, so everything is transparent
// before frame 1. Frame 1 then differs only at x = 0 and is written as a single pixel.
std::vector<GifFramePlan> planGifFrames(const GifPalette& palette, int width, int height) {
  const size_t n = palette.frames.size();
  const int t = palette.transparent;
  std::vector<GifFramePlan> plans(n);
  // Holes: pixels that turn transparent. No frame can make a shown pixel transparent again,
  // so the frame before the holes covers them and is cleared after it is shown.
  std::vector<Box> holes(n);
  // Written as i + 1 < n because n - 1 would wrap round for an empty list. The last frame has no
  // successor to compare with, so its box stays empty and it is not cleared.
  for (size_t i = 0; i + 1 < n && t >= 0; ++i) {
    const std::vector<uint8_t>& a = palette.frames[i];
    const std::vector<uint8_t>& b = palette.frames[i + 1];
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t k = size_t(y) * size_t(width) + size_t(x);
        if (b[k] == t && a[k] != t) holes[i].add(x, y);
      }
  }
  for (size_t i = 0; i < n; ++i) {
    GifFramePlan& p = plans[i];
    // Clearing wipes the whole rectangle, not just the holes. That stays correct because
    // gifPixelBefore reports the rectangle as transparent, so the next frame's box takes in the
    // pixels that must be drawn again. It must be set before the next round of the loop reads it.
    p.clearAfter = !holes[i].empty();
    p.keepUnchanged = t >= 0;
    if (i == 0) {
      // The first frame is written whole, so any hole it has to clear lies inside its rectangle.
      p.width = width;
      p.height = height;
      continue;
    }
    // Only what differs from what the viewer shows before this frame, and the holes to clear.
    Box box = holes[i];
    const std::vector<uint8_t>& now = palette.frames[i];
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (now[size_t(y) * size_t(width) + size_t(x)] != gifPixelBefore(palette, plans, i, x, y, width)) box.add(x, y);
    if (box.empty()) box.add(0, 0);  // nothing changed: one pixel keeps the frame (and its delay)
    p.x = box.x0;
    p.y = box.y0;
    // Both corners belong to the box, hence the + 1: x0 = 2 and x1 = 5 make a width of 4.
    p.width = box.x1 - box.x0 + 1;
    p.height = box.y1 - box.y0 + 1;
  }
  return plans;
}

#ifdef ROTOPIX_HAVE_GIFLIB
namespace {

// giflib gives no text (a null pointer) for some of its codes.
std::string gifErrorText(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "giflib error " + std::to_string(code);
}


// The write callback for giflib. UserData is the vector given to EGifOpen, and returning the full
// length tells giflib that everything was written.
int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

struct GifTable {
  std::vector<GifColorType> colours;  // a power of two entries
};

// The transparent index needs an entry of its own beside the colours. With 200 colours and
// transparency, 201 entries are needed and the size doubles from 2 up to 256; unused entries stay
// black.
GifTable colourTable(const GifPalette& palette) {
  const int entries = static_cast<int>(palette.colours.size()) + (palette.transparent >= 0 ? 1 : 0);
  int size = 2;
  while (size < entries) size *= 2;
  GifTable table;
  table.colours.assign(size_t(size), GifColorType{0, 0, 0});
  // Colours are packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts
  // drop the higher bits.
  for (size_t i = 0; i < palette.colours.size(); ++i)
    table.colours[i] = GifColorType{uint8_t(palette.colours[i] >> 16), uint8_t(palette.colours[i] >> 8),
                                    uint8_t(palette.colours[i])};
  return table;
}

// Writes a GIF's start: header, screen and colour table, then (when loop) the loop-for-ever
// block. False with `why` on a giflib failure; the file is then closed.
GifFileType* openGif(std::vector<unsigned char>& out, const GifTable& table, int width, int height, bool loop,
                     std::string& why) {
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendBytes, &error);
  if (!gif) {
    why = std::string("the GIF encoder could not start: ") + gifErrorText(error);
    return nullptr;
  }
  // GifMakeMapObject returns null for a count that is not a power of two, which is why colourTable
  // rounds up.
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.colours.size()), table.colours.data());
  // The control and loop extensions belong to GIF89a. The version is written along with the screen
  // descriptor, so it has to be chosen before that call.
  EGifSetGifVersion(gif, true);
  bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  static const unsigned char forever[3] = {1, 0, 0};
  if (ok && loop)
    ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, forever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
  // giflib keeps its own copy of the map in the file object, so this one is freed whether or not
  // the calls succeeded.
  if (map) GifFreeMapObject(map);
  if (!ok) {
    // The error code is read before closing, because EGifCloseFile frees gif.
    why = std::string("the GIF encoder failed: ") + gifErrorText(gif->Error);
    EGifCloseFile(gif, &error);
    return nullptr;
  }
  return gif;
}

bool closeGif(GifFileType* gif, std::string& why) {
  int error = 0;
  if (EGifCloseFile(gif, &error) == GIF_OK) return true;
  why = std::string("the GIF encoder failed: ") + gifErrorText(error);
  return false;
}

// One frame's blocks (control extension, image descriptor, compressed pixels), encoded as a
// GIF of its own and cut out of it, so frames can be compressed side by side.
bool encodeFrame(const GifPalette& palette, const GifTable& table, const std::vector<GifFramePlan>& plans, size_t index,
                 bool keepUnchanged, int width, int height, int scale, int delay, std::vector<unsigned char>& out,
                 std::string& why) {
  std::vector<unsigned char> whole;
  GifFileType* gif = openGif(whole, table, width * scale, height * scale, false, why);
  if (!gif) return false;
  const GifFramePlan& p = plans[index];
  // The callback appends to whole directly, so its size at this point is where the shared start
  // ends and the frame's own blocks begin. Nothing of the frame may be written before this is
  // taken.
  const size_t head = whole.size();
  const int t = palette.transparent;
  GraphicsControlBlock control;
  // DISPOSE_BACKGROUND clears just this frame's rectangle, matching what gifPixelBefore assumes
  // for clearAfter.
  control.DisposalMode = p.clearAfter ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = t >= 0 ? t : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  // The control extension applies to the image that follows it, so it must come before the image
  // descriptor.
  bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
            EGifPutImageDesc(gif, p.x * scale, p.y * scale, p.width * scale, p.height * scale, false, nullptr) ==
                GIF_OK;
  const std::vector<uint8_t>& now = palette.frames[index];
  std::vector<GifPixelType> line(size_t(p.width) * size_t(scale));
  for (int y = p.y; ok && y < p.y + p.height; ++y) {
    const size_t start = size_t(y) * size_t(width) + size_t(p.x);
    for (int x = 0; x < p.width; ++x) {
      uint8_t v = now[start + size_t(x)];
      // A transparent pixel leaves what is already on the screen, so a pixel equal to it can be
      // written as t without changing the picture.
      if (keepUnchanged && v == gifPixelBefore(palette, plans, index, p.x + x, y, width)) v = uint8_t(t);
      // Each index is repeated across, and the finished row is then written scale times. At scale
      // 3 the indices 7 2 become 7 7 7 2 2 2 on three rows.
      std::memset(&line[size_t(x) * size_t(scale)], v, size_t(scale));
    }
    for (int r = 0; ok && r < scale; ++r) ok = EGifPutLine(gif, line.data(), static_cast<int>(line.size())) == GIF_OK;
  }
  if (!ok) why = std::string("the GIF encoder failed: ") + gifErrorText(gif->Error);
  // closeGif stands first in the condition so that it runs after a failure too; otherwise the file
  // object would leak.
  if (!closeGif(gif, why) || !ok) return false;
  // What follows the start, less the trailer byte.
  out.assign(whole.begin() + std::ptrdiff_t(head), whole.end() - 1);
  return true;
}

}  // namespace

bool encodeGif(const GifPalette& palette, const std::vector<GifFramePlan>& plans, int width, int height, int scale,
               const std::vector<int>& delays, std::vector<unsigned char>& out, std::string& why) {
  out.clear();
  const GifTable table = colourTable(palette);
  GifFileType* gif = openGif(out, table, width * scale, height * scale, true, why);
  // Closing straight away gives a complete GIF without frames: the start, the loop block and the
  // trailer.
  if (!gif || !closeGif(gif, why)) return false;
  out.pop_back();  // the trailer: the frames go before it

  const int count = static_cast<int>(plans.size());
  // Each index writes only its own slot in these two lists, so no lock is needed, and joining them
  // afterwards gives frame order whatever order the work finished in.
  std::vector<std::vector<unsigned char>> frames(plans.size());
  std::vector<std::string> problems(plans.size());
  std::atomic<bool> failed{false};
  Progress progress("export GIF", count);
  forEachIndex(count, [&](int i) {
    if (failed) return;
    const GifFramePlan& p = plans[size_t(i)];
    const int delay = size_t(i) < delays.size() ? delays[size_t(i)] : frameDuration(i, 12, 100);
    std::string& problem = problems[size_t(i)];
    bool ok = encodeFrame(palette, table, plans, size_t(i), false, width, height, scale, delay, frames[size_t(i)], problem);
    if (ok && p.keepUnchanged) {
      // Unchanged pixels written as transparent usually compress better, but not always
      // (a scrolling picture): the smaller of the two is kept.
      std::vector<unsigned char> other;
      ok = encodeFrame(palette, table, plans, size_t(i), true, width, height, scale, delay, other, problem);
      if (ok && other.size() < frames[size_t(i)].size()) frames[size_t(i)].swap(other);
    }
    if (!ok) failed = true;
    progress.step();
  });
  progress.finish();
  for (size_t i = 0; i < frames.size(); ++i) {
    // A frame skipped after a failure is empty and has no text, but the frame that failed has one,
    // so the loop still ends in false. By then out may hold part of the frames and must not be
    // used.
    if (!problems[i].empty()) {
      why = problems[i];
      return false;
    }
    out.insert(out.end(), frames[i].begin(), frames[i].end());
    // Swapping with an empty vector releases the frame's memory at once, so the pieces and the
    // joined bytes are not all held together.
    std::vector<unsigned char>().swap(frames[i]);
  }
  // The trailer taken off above goes back on after the last frame.
  out.push_back(0x3B);
  return true;
}
#else
bool encodeGif(const GifPalette&, const std::vector<GifFramePlan>&, int, int, int, const std::vector<int>&,
               std::vector<unsigned char>&, std::string& why) {
  why = "this build has no GIF support (giflib was not found when it was built)";
  return false;
}
#endif

bool exportGif(ExportJob& job, std::string& why) {
  const int width = job.frameWidth, height = job.frameHeight, scale = job.options.scale;
  // The product is taken in 64 bits so that it cannot overflow before the comparison. A width of
  // 1100 at scale 64 makes 70400 and is refused.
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
  if (!encodeGif(palette, plans, width, height, scale, exportDurations(job, 100), bytes, why)) {
    why = "cannot write " + job.options.output + ": " + why;
    return false;
  }
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  return output.stage(job.options.output, bytes, why) && output.commit(why);
}
