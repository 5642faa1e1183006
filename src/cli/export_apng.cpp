/*
 * Builds an animated PNG out of ordinary ones: each frame is encoded on its own, then the chunks
 * are taken apart and joined into one stream. The first frame's IHDR serves the whole file and its
 * IDAT is kept, while the data of later frames becomes fdAT. exportApng() scales the frames if
 * asked and passes the bytes to StagedOutput only after encoding has succeeded.
 */
#include "cli/export_apng.h"

#include <cstring>
#include <filesystem>

#include "cli/flatten_frame.h"
#include "cli/parallel_for.h"
#include "cli/staged_output.h"
#include "storage/png_codec.h"

namespace fs = std::filesystem;

namespace {

// PNG numbers go high byte first: 1000 is written as 00 00 03 E8.
void put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
void put16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
uint32_t get32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void putChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, size_t size) {
  put32(out, uint32_t(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  // The checksum covers the type and the data but not the length, which is why `start` is taken
  // after the length is written.
  put32(out, pngCrc32(out.data() + start, size + 4));
}

// `data` points into the PNG it was cut from, so that vector must stay alive and unchanged while
// the chunk is used.
struct Chunk {
  std::string type;
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// The chunks of a PNG our encoder wrote (it is well formed: only its lengths are trusted).
std::vector<Chunk> chunksOf(const std::vector<unsigned char>& png) {
  std::vector<Chunk> chunks;
  // Starts after the 8-byte signature. Length, type and checksum add 12 bytes to the data, so a
  // 13-byte IHDR moves `at` on by 25.
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t size = get32(&png[at]);
    if (at + 12 + size > png.size()) break;
    chunks.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4), &png[at + 8], size});
    at += 12 + size;
  }
  return chunks;
}

}  // namespace

// Needs one duration for each frame.
bool encodeApng(const std::vector<const Image*>& frames, const std::vector<int>& durationsMs,
                std::vector<unsigned char>& out) {
  out.clear();
  if (frames.empty()) return false;
  std::vector<std::vector<unsigned char>> pngs(frames.size());
  // A char for each frame, not vector<bool>, whose packed bits could not be set from several
  // threads at once.
  std::vector<char> ok(frames.size(), 0);
  forEachIndex(static_cast<int>(frames.size()), [&](int i) { ok[size_t(i)] = encodePng(frames[size_t(i)], pngs[size_t(i)]); });
  for (char good : ok)
    if (!good) return false;

  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), signature, signature + 8);
  // fcTL and fdAT chunks share this one count. With one IDAT a frame, frame 0 uses 0, frame 1 uses
  // 1 and 2, frame 2 uses 3 and 4.
  uint32_t sequence = 0;
  const uint32_t width = uint32_t(frames[0]->width), height = uint32_t(frames[0]->height);
  for (size_t f = 0; f < frames.size(); ++f) {
    const std::vector<Chunk> chunks = chunksOf(pngs[f]);
    if (f == 0) {
      for (const Chunk& c : chunks)
        if (c.type == "IHDR") putChunk(out, "IHDR", c.data, c.size);
      std::vector<unsigned char> control;
      put32(control, uint32_t(frames.size()));
      put32(control, 0);  // plays for ever
      putChunk(out, "acTL", control.data(), control.size());
    }
    std::vector<unsigned char> frameControl;
    put32(frameControl, sequence++);
    put32(frameControl, width);
    put32(frameControl, height);
    put32(frameControl, 0);
    put32(frameControl, 0);
    // Delays in milliseconds; each frame whole, drawn over nothing (blend "source") and left as it is.
    put16(frameControl, uint16_t(std::min(durationsMs[f], 65535)));
    put16(frameControl, 1000);
    frameControl.push_back(0);  // dispose: none
    frameControl.push_back(0);  // blend: source
    putChunk(out, "fcTL", frameControl.data(), frameControl.size());
    for (const Chunk& c : chunks) {
      if (c.type != "IDAT") continue;
      if (f == 0) {
        putChunk(out, "IDAT", c.data, c.size);
      } else {
        std::vector<unsigned char> data;
        // An fdAT is an IDAT's data with a sequence number in front, and each one needs its own
        // number.
        put32(data, sequence++);
        data.insert(data.end(), c.data, c.data + c.size);
        putChunk(out, "fdAT", data.data(), data.size());
      }
    }
  }
  putChunk(out, "IEND", nullptr, 0);
  return true;
}

bool exportApng(ExportJob& job, std::string& why) {
  std::vector<Image*> scaled;
  std::vector<const Image*> frames;
  bool ok = true;
  for (const Image* frame : job.frames) {
    // Only scaled copies go into `scaled` and are destroyed below; at scale 1 the job's own images
    // are used and left alone.
    if (job.options.scale > 1) {
      scaled.push_back(scaleImage(frame, job.options.scale));
      if (!scaled.back()) ok = false;
      frames.push_back(scaled.back());
    } else {
      frames.push_back(frame);
    }
  }
  const std::vector<int> durations = exportDurations(job, 1000);
  std::vector<unsigned char> bytes;
  // When a scaling failed, `frames` holds a null, and the && keeps it from the encoder.
  ok = ok && encodeApng(frames, durations, bytes);
  for (Image* s : scaled) destroyImage(s);
  if (!ok) {
    why = "cannot write " + job.options.output + ": not enough memory for the animation";
    return false;
  }
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  return output.stage(job.options.output, bytes, why) && output.commit(why);
}
