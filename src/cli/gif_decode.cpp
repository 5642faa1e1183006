/*
 * Decodes a GIF into full-size images by replaying it on one canvas. decodeGifBytes walks the
 * records in stream order: a graphics control extension sets the transparency and disposal for the
 * next image, and readImage draws that image, copies the canvas as a finished frame and then
 * applies the disposal. decodeGifFrames only loads the file and hands over its bytes. Decoder owns
 * the giflib handle and images until success swaps the frames out to the caller. Without giflib,
 * both functions report that GIFs are unsupported.
 */
#include "cli/gif_decode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "document/document.h"

#ifdef ROTOPIX_HAVE_GIFLIB
#include <gif_lib.h>

namespace {

// giflib gives no text (a null pointer) for some of its codes.
std::string gifErrorText(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "giflib error " + std::to_string(code);
}

constexpr uintmax_t kMaxGifFileBytes = uintmax_t(128) << 20;

// A view of the caller's bytes, which must outlive the giflib handle; at stays between 0 and size.
struct MemoryReader {
  const unsigned char* bytes;
  size_t size;
  size_t at = 0;
};

// giflib calls this for its input. A short count tells it that the data ran out, and a negative
// length reads nothing.
int readBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const size_t n = std::min(size_t(std::max(length, 0)), reader->size - reader->at);
  if (n) std::memcpy(out, reader->bytes + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

bool readFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& why) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    why = path + ": cannot be read (" + error.message() + ")";
    return false;
  }
  // The size is tested before the buffer is allocated, so a huge file costs no memory.
  if (size > kMaxGifFileBytes) {
    why = path + ": larger than the 128 MiB a GIF may be";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    why = path + ": cannot be read";
    return false;
  }
  bytes.resize(size_t(size));
  const bool ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  if (!ok) why = path + ": cannot be read";
  return ok;
}

// Image parts may hang over the canvas edge, so the rectangle is clipped first; one wholly outside
// clears nothing.
void clearRect(Image* canvas, int left, int top, int width, int height) {
  const int x0 = std::max(0, left), y0 = std::max(0, top);
  const int x1 = std::min(canvas->width, left + width), y1 = std::min(canvas->height, top + height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) canvas->row(y)[x] = kBlankPixel;
}

struct Decoder {
  std::string path;
  GifFileType* gif = nullptr;
  Image* canvas = nullptr;
  Image* saved = nullptr;
  std::vector<Image*> frames;
  // Runs on each return from decodeGifBytes, so its error paths need no cleanup of their own.
  ~Decoder() {
    destroyImage(canvas);
    destroyImage(saved);
    for (Image* f : frames) destroyImage(f);
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
  bool fail(std::string& why, const std::string& problem) {
    why = path + ": " + problem;
    return false;
  }
  bool gifFault(std::string& why) { return fail(why, std::string("not a readable GIF (") + gifErrorText(gif->Error) + ")"); }

  bool readImage(const GraphicsControlBlock& control, std::string& why) {
    if (DGifGetImageDesc(gif) != GIF_OK) return gifFault(why);
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) return fail(why, "a frame has no colour table");
    if (desc.Width <= 0 || desc.Height <= 0) return fail(why, "a frame has no size");
    if (frames.size() >= size_t(kMaxFrames)) return fail(why, "more than " + std::to_string(kMaxFrames) + " frames");
    // Counts the frame about to be added at full canvas size, whatever part of it the image
    // covers.
    if (int64_t(frames.size() + 1) * canvas->width * canvas->height > kMaxDocumentPixels)
      return fail(why, "its frames would not fit in a project (" + std::to_string(kMaxDocumentPixels) + " pixels in all)");

    // The copy must be taken before drawing, because this disposal brings back what was there
    // before the image.
    if (control.DisposalMode == DISPOSE_PREVIOUS) {
      destroyImage(saved);
      saved = copyImage(canvas);
      if (!saved) return fail(why, "not enough memory");
    }
    std::vector<GifPixelType> line(size_t(desc.Width));
    // Interlaced rows come in four passes.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    // With 10 rows the passes visit 0 and 8, then 4, then 2 and 6, then the odd rows; a plain
    // image takes one pass over them all.
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int first = desc.Interlace ? start[pass] : 0, stride = desc.Interlace ? step[pass] : 1;
      for (int r = first; r < desc.Height; r += stride) {
        // Rows outside the canvas are still read, or the following rows would be taken from the
        // wrong place in the stream.
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return gifFault(why);
        const int y = desc.Top + r;
        if (y < 0 || y >= canvas->height) continue;
        uint32_t* row = canvas->row(y);
        for (int c = 0; c < desc.Width; ++c) {
          const int x = desc.Left + c, v = line[size_t(c)];
          // Skipped pixels keep what the canvas already shows. NO_TRANSPARENT_COLOR is -1, which
          // no index equals.
          if (x < 0 || x >= canvas->width || v == control.TransparentColor || v >= map->ColorCount) continue;
          const GifColorType& colour = map->Colors[v];
          row[x] = 0xFF000000u | uint32_t(colour.Red) << 16 | uint32_t(colour.Green) << 8 | colour.Blue;
        }
      }
    }
    // Copied before disposal, which would erase or undo what the viewer sees.
    Image* shown = copyImage(canvas);
    if (!shown) return fail(why, "not enough memory");
    frames.push_back(shown);
    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      clearRect(canvas, desc.Left, desc.Top, desc.Width, desc.Height);
    } else if (control.DisposalMode == DISPOSE_PREVIOUS && saved) {
      // Swapping restores the earlier canvas without a copy; the drawn one is left in saved and
      // freed later.
      std::swap(canvas, saved);
    }
    return true;
  }
};

}  // namespace

bool decodeGifFrames(const std::string& path, std::vector<Image*>& frames, std::string& why) {
  frames.clear();
  std::vector<unsigned char> bytes;
  if (!readFile(path, bytes, why)) return false;
  return decodeGifBytes(bytes.data(), bytes.size(), path, frames, why);
}

bool decodeGifBytes(const unsigned char* bytes, size_t size, const std::string& name, std::vector<Image*>& frames,
                    std::string& why) {
  // Clearing drops the pointers without freeing the images, so the caller must have dealt with any
  // it still owns.
  frames.clear();
  MemoryReader reader{bytes, size};
  Decoder d;
  d.path = name;
  int error = 0;
  d.gif = DGifOpen(&reader, readBytes, &error);
  if (!d.gif) return d.fail(why, std::string("not a readable GIF (") + gifErrorText(error) + ")");
  const int64_t w = d.gif->SWidth, h = d.gif->SHeight;
  if (w <= 0 || h <= 0) return d.fail(why, "the GIF states no size");
  if (!imageSizeAcceptable(w, h) || w * h > kMaxCellPixels)
    return d.fail(why, "its " + std::to_string(w) + " x " + std::to_string(h) + " frames are larger than a cell may be");
  d.canvas = createImage(int(w), int(h), kBlankPixel);
  if (!d.canvas) return d.fail(why, "not enough memory");

  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(d.gif, &type) != GIF_OK) {
      // Many GIFs in the wild end without their trailer: what was read is kept.
      if (!d.frames.empty()) break;
      return d.gifFault(why);
    }
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (!d.readImage(control, why)) return false;
      // A control block covers one image; without the reset its transparency and disposal would
      // leak into the next.
      control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(d.gif, &code, &block) != GIF_OK) return d.gifFault(why);
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) DGifExtensionToGCB(block[0], block + 1, &control);
      // The remaining sub-blocks must be consumed before the next record type can be read.
      while (block) {
        if (DGifGetExtensionNext(d.gif, &block) != GIF_OK) return d.gifFault(why);
      }
    } else {
      return d.fail(why, "not a readable GIF (an unknown record)");
    }
  }
  if (d.frames.empty()) return d.fail(why, "the GIF holds no frames");
  frames.swap(d.frames);
  return true;
}

#else
bool decodeGifBytes(const unsigned char*, size_t, const std::string& name, std::vector<Image*>& frames,
                    std::string& why) {
  frames.clear();
  why = name + ": this build has no GIF support (giflib was not found when it was built)";
  return false;
}
bool decodeGifFrames(const std::string& path, std::vector<Image*>& frames, std::string& why) {
  return decodeGifBytes(nullptr, 0, path, frames, why);
}
#endif
