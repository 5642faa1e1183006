/*
 * Turns an animation into the bytes of an Aseprite file and back, all in memory. Writer appends
 * fields and fills in sizes and counts once they are known; Reader takes fields under a limit that
 * narrows to the current frame and then the current chunk. Decoding has two passes: the first
 * collects layers, tags and the place of each cel, the second unpacks the cels into blank cells
 * once the layer count is known and the shape accepted. Both directions flip the layer order.
 */
#include "cli/aseprite_file.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "cli/frame_anchor.h"
#include "document/document.h"

// Lent cells must have ownsCells set to false before this runs, or the lender's images would be
// destroyed here.
AsepriteAnimation::~AsepriteAnimation() {
  if (!ownsCells) return;
  for (auto& frame : cells)
    for (Image* cell : frame) destroyImage(cell);
}

namespace {

constexpr uint16_t kFileMagic = 0xA5E0, kFrameMagic = 0xF1FA;
constexpr uint16_t kLayerChunk = 0x2004, kCelChunk = 0x2005, kTagsChunk = 0x2018, kPaletteChunk = 0x2019;

// Appends to a vector it only refers to. Multi-byte values go out low byte first, so word(0xA5E0)
// writes E0 A5.
struct Writer {
  std::vector<unsigned char>& out;
  void byte(uint8_t v) { out.push_back(v); }
  void word(uint16_t v) {
    byte(uint8_t(v));
    byte(uint8_t(v >> 8));
  }
  void dword(uint32_t v) {
    word(uint16_t(v));
    word(uint16_t(v >> 16));
  }
  void zeros(size_t n) { out.insert(out.end(), n, 0); }
  // A 16-bit byte count and then the bytes, with no terminator. A longer text is cut at 65535
  // bytes so that the count and the bytes agree.
  void text(const std::string& s) {
    const size_t n = std::min<size_t>(s.size(), 65535);
    word(uint16_t(n));
    out.insert(out.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
  }
  void patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
  size_t begin() {  // a chunk or frame whose size is filled in at its end
    const size_t at = out.size();
    dword(0);
    return at;
  }
  // The size counts its own four bytes: a chunk begun at offset 200 and ended at 230 stores 30.
  void end(size_t at) { patch32(at, uint32_t(out.size() - at)); }
};

}  // namespace

// The layer count is taken from the first frame, so every frame must hold as many cells. When
// compression fails, `out` is left with a partial file that must not be used.
bool encodeAseprite(const AsepriteAnimation& a, std::vector<unsigned char>& out) {
  out.clear();
  Writer w{out};
  const int frames = static_cast<int>(a.cells.size());
  const int layers = frames ? static_cast<int>(a.cells[0].size()) : 0;
  // Header.
  w.dword(0);  // file size, filled in last
  w.word(kFileMagic);
  w.word(uint16_t(frames));
  w.word(uint16_t(a.width));
  w.word(uint16_t(a.height));
  w.word(32);  // RGBA
  w.dword(1);  // layer opacities are valid
  // The header has one duration for the whole file, taken from frame 0; each frame writes its own
  // further down. The lower bound matters because decodeAseprite() takes a 0 for "not given" and
  // puts 100 in its place.
  w.word(uint16_t(std::clamp(a.durationsMs.empty() ? 100 : a.durationsMs[0], 1, 65535)));
  w.dword(0);
  w.dword(0);
  w.byte(0);  // transparent index (indexed sprites only)
  w.zeros(3);
  w.word(0);  // colours
  w.byte(1);  // pixel width and height: square
  w.byte(1);
  w.word(0);  // grid
  w.word(0);
  w.word(16);
  w.word(16);
  // The fields so far take 44 bytes; this padding brings the header to 128, the offset at which
  // decodeAseprite() starts on the first frame.
  w.zeros(84);

  for (int f = 0; f < frames; ++f) {
    const size_t frameAt = w.begin();
    w.word(kFrameMagic);
    const size_t chunkCountAt = out.size();
    w.word(0);  // old chunk count, filled in below
    w.word(uint16_t(std::clamp(f < int(a.durationsMs.size()) ? a.durationsMs[size_t(f)] : 100, 1, 65535)));
    w.zeros(2);
    w.dword(0);  // new chunk count
    uint32_t chunks = 0;
    // The palette, the layer list and the tags hold for the whole animation, so they are written
    // once, in the first frame and ahead of its cels.
    if (f == 0) {
      // A palette, which readers expect even of an RGBA sprite: black and white.
      size_t at = w.begin();
      w.word(kPaletteChunk);
      w.dword(2);
      w.dword(0);
      w.dword(1);
      w.zeros(8);
      for (uint32_t c : {0xFF000000u, 0xFFFFFFFFu}) {
        w.word(0);
        w.byte(uint8_t(c >> 16));
        w.byte(uint8_t(c >> 8));
        w.byte(uint8_t(c));
        w.byte(uint8_t(c >> 24));
      }
      w.end(at);
      ++chunks;
      // Layers, bottom first: rotopix's last layer is the file's layer 0.
      for (int fileLayer = 0; fileLayer < layers; ++fileLayer) {
        const Layer& layer = layerAt(a.records, layers - 1 - fileLayer);
        at = w.begin();
        w.word(kLayerChunk);
        // Bit 1 means visible and bit 2 means editable, the opposite of locked: a visible layer
        // gives 3 when unlocked and 1 when locked.
        w.word(uint16_t((layer.visible ? 1 : 0) | (layer.locked ? 0 : 2)));
        w.word(0);  // a normal layer
        w.word(0);  // child level
        w.word(0);
        w.word(0);
        w.word(0);  // blend: normal
        w.byte(uint8_t(std::clamp(layer.opacity, 0, 255)));
        w.zeros(3);
        w.text(layer.name.empty() ? "layer " + std::to_string(layers - 1 - fileLayer) : layer.name);
        w.end(at);
        ++chunks;
      }
      if (!a.records.tags.empty()) {
        at = w.begin();
        w.word(kTagsChunk);
        w.word(uint16_t(a.records.tags.size()));
        w.zeros(8);
        for (const Tag& tag : a.records.tags) {
          w.word(uint16_t(tag.from));
          w.word(uint16_t(tag.to));
          w.byte(tag.direction == TagDirection::Reverse ? 1 : tag.direction == TagDirection::PingPong ? 2 : 0);
          w.word(0);  // repeat: for ever
          w.zeros(6);
          w.byte(0);
          w.byte(0);
          w.byte(0);
          w.byte(0);
          w.text(tag.name);
        }
        w.end(at);
        ++chunks;
      }
    }
    for (int fileLayer = 0; fileLayer < layers; ++fileLayer) {
      // The same flip as in the layer list, so that a cel's layer number meets its own record:
      // with 3 layers, file layer 0 takes cells[f][2].
      const Image* cell = a.cells[size_t(f)][size_t(layers - 1 - fileLayer)];
      // Only this box is stored, with its offset in the cell; what lies outside comes back as
      // blank pixels on decoding.
      const OpaqueBox box = opaqueBox(cell);
      if (box.empty()) continue;  // an empty cel is no cel
      std::vector<unsigned char> rgba(size_t(box.w) * size_t(box.h) * 4);
      unsigned char* p = rgba.data();
      for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
          // A pixel is 0xAARRGGBB and the file wants the bytes R, G, B, A: 0x80FF2010 is stored as
          // FF 20 10 80.
          const uint32_t c = cell->row(y)[x];
          *p++ = uint8_t(c >> 16);
          *p++ = uint8_t(c >> 8);
          *p++ = uint8_t(c);
          *p++ = uint8_t(c >> 24);
        }
      // `packed` goes into compress2() as the room available and comes out as the length used, so
      // only that many bytes of `zipped` are copied to the file.
      uLongf packed = compressBound(uLong(rgba.size()));
      std::vector<unsigned char> zipped(packed);
      if (compress2(zipped.data(), &packed, rgba.data(), uLong(rgba.size()), 6) != Z_OK) return false;
      const size_t at = w.begin();
      w.word(kCelChunk);
      w.word(uint16_t(fileLayer));
      w.word(uint16_t(box.x));
      w.word(uint16_t(box.y));
      // The cel itself is fully opaque; the layer's opacity is already in its layer chunk and
      // would count twice if it were repeated here.
      w.byte(255);
      w.word(2);  // compressed image
      w.word(0);  // z-index
      w.zeros(5);
      w.word(uint16_t(box.w));
      w.word(uint16_t(box.h));
      out.insert(out.end(), zipped.begin(), zipped.begin() + std::ptrdiff_t(packed));
      w.end(at);
      ++chunks;
    }
    // The chunk count is stored twice: capped at 65535 in the old 16-bit field, and in full in the
    // 32-bit field 6 bytes on, after the old count, the duration and two zero bytes.
    out[chunkCountAt] = uint8_t(std::min<uint32_t>(chunks, 0xFFFF));
    out[chunkCountAt + 1] = uint8_t(std::min<uint32_t>(chunks, 0xFFFF) >> 8);
    w.patch32(chunkCountAt + 6, chunks);
    w.end(frameAt);
  }
  w.patch32(0, uint32_t(out.size()));
  return true;
}

namespace {

// Once a read would pass `end`, `ok` stays false and later reads give zero or empty text without
// moving. Callers can therefore read several fields in a row and test `ok` afterwards.
struct Reader {
  const std::vector<unsigned char>& in;
  size_t at = 0, end = 0;
  bool ok = true;
  bool need(size_t n) {
    if (at + n > end) ok = false;
    return ok;
  }
  uint8_t byte() { return need(1) ? in[at++] : 0; }
  uint16_t word() {
    // The low byte is read in a statement of its own, because the order of two calls within one
    // expression is not fixed.
    const uint16_t lo = byte();
    return uint16_t(lo | uint16_t(byte()) << 8);
  }
  uint32_t dword() {
    const uint32_t lo = word();
    return lo | uint32_t(word()) << 16;
  }
  void skip(size_t n) {
    if (need(n)) at += n;
  }
  std::string text() {
    const uint16_t n = word();
    if (!need(n)) return {};
    std::string s(in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + n));
    at += n;
    return s;
  }
};

}  // namespace

// `a` must arrive empty: durations and tags are appended, and the durations are then read back by
// frame number. On false it may be partly filled and is of no use to the caller.
bool decodeAseprite(const std::vector<unsigned char>& bytes, AsepriteAnimation& a, std::string& why) {
  Reader r{bytes, 0, bytes.size()};
  if (bytes.size() < 128) {
    why = "too short for the file's header";
    return false;
  }
  r.dword();
  if (r.word() != kFileMagic) {
    why = "not a file of the Aseprite layout (no A5E0 mark)";
    return false;
  }
  const int frames = r.word();
  a.width = r.word();
  a.height = r.word();
  const int depth = r.word();
  r.at = 128;
  if (depth != 32) {
    why = "colour depth " + std::to_string(depth) + " bits: only 32-bit RGBA files are read";
    return false;
  }
  if (frames < 1 || frames > kMaxFrames) {
    why = std::to_string(frames) + " frames (a project holds 1 to " + std::to_string(kMaxFrames) + ")";
    return false;
  }
  // Both sides come from 16-bit fields, so their product can reach 65535 x 65535, too much for an
  // int; hence the 64-bit multiplication.
  if (a.width < 1 || a.height < 1 || int64_t(a.width) * a.height > kMaxCellPixels) {
    why = "a size of " + std::to_string(a.width) + " x " + std::to_string(a.height) + " pixels, more than a cell holds";
    return false;
  }
  // A cel noted in the first pass. It keeps an offset into `bytes` instead of pixels, because the
  // cells cannot be made until all the layers have been counted.
  struct PendingCel {
    int frame, layer, x, y;
    int w = 0, h = 0;
    size_t at = 0, size = 0;  // the compressed pixels in the file, or raw when size = w*h*4 and raw
    bool raw = false;
    int linkedFrame = -1;
    int opacity = 255;
  };
  std::vector<PendingCel> cels;
  std::vector<Layer> fileLayers;  // bottom first
  for (int f = 0; f < frames && r.ok; ++f) {
    const size_t frameStart = r.at;
    const uint32_t frameBytes = r.dword();
    // The frame's size includes its own 16-byte header, so a smaller one cannot be right.
    if (r.word() != kFrameMagic || frameBytes < 16 || frameStart + frameBytes > bytes.size()) {
      why = "frame " + std::to_string(f) + " is damaged";
      return false;
    }
    r.end = frameStart + frameBytes;
    const uint16_t oldChunks = r.word();
    const int duration = r.word();
    r.skip(2);
    const uint32_t newChunks = r.dword();
    const uint32_t chunks = newChunks ? newChunks : oldChunks;
    a.durationsMs.push_back(duration > 0 ? duration : 100);
    for (uint32_t c = 0; c < chunks && r.ok; ++c) {
      const size_t chunkStart = r.at;
      const uint32_t size = r.dword();
      const uint16_t type = r.word();
      if (size < 6 || chunkStart + size > r.end) {
        why = "a chunk of frame " + std::to_string(f) + " is damaged";
        return false;
      }
      const size_t chunkEnd = chunkStart + size;
      const size_t frameEnd = r.end;
      // Narrowing the limit to the chunk makes a name or field that runs over fail the read
      // instead of taking bytes from the next chunk. The frame's limit is put back after the
      // chunk.
      r.end = chunkEnd;
      if (type == kLayerChunk) {
        Layer layer;
        const uint16_t flags = r.word();
        const uint16_t kind = r.word();
        const uint16_t level = r.word();
        r.skip(6);
        layer.opacity = r.byte();
        r.skip(3);
        layer.name = r.text();
        layer.visible = flags & 1;
        layer.locked = !(flags & 2);
        if (kind != 0 || level != 0) {
          why = "layer \"" + layer.name + "\" is a group or tile map layer: only plain layers are read";
          return false;
        }
        if (fileLayers.size() >= size_t(kMaxLayers)) {
          why = "more than " + std::to_string(kMaxLayers) + " layers";
          return false;
        }
        fileLayers.push_back(layer);
      } else if (type == kCelChunk) {
        // Braces fix the evaluation order from left to right, so layer, x and y are read as they
        // lie in the file. The positions are signed: 0xFFFE is -2, a cel that starts left of the
        // cell.
        PendingCel cel{f, r.word(), int(int16_t(r.word())), int(int16_t(r.word()))};
        cel.opacity = r.byte();
        const uint16_t kind = r.word();
        r.skip(7);
        if (kind == 1) {
          cel.linkedFrame = r.word();
        } else if (kind == 0 || kind == 2) {
          cel.w = r.word();
          cel.h = r.word();
          cel.raw = kind == 0;
          cel.at = r.at;
          // Whatever is left of the chunk counts as pixel data; whether it is enough is checked
          // when the cel is unpacked.
          cel.size = chunkEnd - r.at;
          if (int64_t(cel.w) * cel.h > kMaxCellPixels) {
            why = "a cel of frame " + std::to_string(f) + " is larger than a cell";
            return false;
          }
        } else {
          why = "a tile map cel in frame " + std::to_string(f) + ": not read";
          return false;
        }
        if (r.ok) cels.push_back(cel);
      } else if (type == kTagsChunk) {
        const int count = r.word();
        r.skip(8);
        for (int t = 0; t < count && r.ok; ++t) {
          Tag tag;
          tag.from = r.word();
          tag.to = r.word();
          const int direction = r.byte();
          tag.direction = direction == 1 ? TagDirection::Reverse : direction >= 2 ? TagDirection::PingPong : TagDirection::Forward;
          r.skip(2 + 6 + 4);
          tag.name = r.text();
          // A tag that runs backwards or past the last frame is dropped without failing the file:
          // with 8 frames, 7 is the highest `to` accepted.
          if (tag.from <= tag.to && tag.to < frames) a.records.tags.push_back(tag);
        }
      }
      // The next chunk is found from this one's size, not from what was read, so chunk types not
      // handled above, such as the palette, are passed over.
      r.at = chunkEnd;
      r.end = frameEnd;
    }
    r.at = frameStart + frameBytes;
    r.end = bytes.size();
  }
  if (!r.ok) {
    why = "the file is cut short";
    return false;
  }
  // A file without layer chunks still becomes a project of one layer, with default settings.
  const int layers = std::max<int>(1, static_cast<int>(fileLayers.size()));
  if (!documentShapeAcceptable(a.width, a.height, frames, layers)) {
    why = std::to_string(frames) + " frames x " + std::to_string(layers) + " layers of " + std::to_string(a.width) +
          " x " + std::to_string(a.height) + " are more than a project may hold on this machine";
    return false;
  }
  a.records.layers.assign(size_t(layers), Layer{});
  // The file's bottom layer goes last: of three, fileLayers[0] lands in layers[2].
  for (size_t i = 0; i < fileLayers.size(); ++i) a.records.layers[size_t(layers) - 1 - i] = fileLayers[i];
  a.records.frames.assign(size_t(frames), Frame{});
  for (int f = 0; f < frames; ++f) a.records.frames[size_t(f)].durationMs = a.durationsMs[size_t(f)];
  a.cells.assign(size_t(frames), std::vector<Image*>(size_t(layers), nullptr));
  for (auto& frame : a.cells)
    for (Image*& cell : frame) {
      cell = createImage(a.width, a.height, kBlankPixel);
      if (!cell) {
        why = "not enough memory for its cells";
        return false;
      }
    }
  for (const PendingCel& cel : cels) {
    if (cel.layer < 0 || cel.layer >= layers) continue;
    Image* target = a.cells[size_t(cel.frame)][size_t(layers - 1 - cel.layer)];
    // A linked cel repeats the same layer of another frame. Cels are drawn in file order, so a
    // link to an earlier frame finds that picture already drawn.
    if (cel.linkedFrame >= 0) {
      if (cel.linkedFrame < frames && cel.linkedFrame != cel.frame) {
        const Image* source = a.cells[size_t(cel.linkedFrame)][size_t(layers - 1 - cel.layer)];
        for (int y = 0; y < a.height; ++y) std::copy_n(source->row(y), a.width, target->row(y));
      }
      continue;
    }
    if (cel.w == 0 || cel.h == 0) continue;  // a cel of no pixels draws nothing
    std::vector<unsigned char> rgba(size_t(cel.w) * size_t(cel.h) * 4);
    if (cel.raw) {
      if (cel.size < rgba.size()) {
        why = "a cel of frame " + std::to_string(cel.frame) + " is cut short";
        return false;
      }
      std::memcpy(rgba.data(), bytes.data() + cel.at, rgba.size());
    } else {
      uLongf length = uLongf(rgba.size());
      // `length` goes in as the room and comes out as the bytes written. Data that unpacks to more
      // than w*h*4 bytes makes uncompress() fail, and data that gives fewer is caught by the
      // comparison.
      if (uncompress(rgba.data(), &length, bytes.data() + cel.at, uLong(cel.size)) != Z_OK || length != rgba.size()) {
        why = "a cel of frame " + std::to_string(cel.frame) + " does not decompress to its size";
        return false;
      }
    }
    for (int y = 0; y < cel.h; ++y) {
      const int ty = cel.y + y;
      // A cel may hang over the cell's edges and is cropped: at x = -2 with a width of 5, its
      // columns 2 to 4 land in columns 0 to 2.
      if (ty < 0 || ty >= a.height) continue;
      for (int x = 0; x < cel.w; ++x) {
        const int tx = cel.x + x;
        if (tx < 0 || tx >= a.width) continue;
        const unsigned char* p = &rgba[(size_t(y) * size_t(cel.w) + size_t(x)) * 4];
        // The cel's opacity is worked into the pixels, while the layer's stays in its record:
        // alpha 200 at opacity 128 becomes 25600 / 255 = 100. A result of 0 is stored as the blank
        // pixel, dropping its colour.
        const uint32_t alpha = uint32_t(p[3]) * uint32_t(cel.opacity) / 255;
        target->row(ty)[tx] = alpha ? (alpha << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) : kBlankPixel;
      }
    }
  }
  return true;
}
