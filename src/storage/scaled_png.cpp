#include "storage/scaled_png.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "storage/png_codec.h"

namespace {

constexpr uint8_t kFilterSub = 1, kFilterUp = 2, kFilterPaeth = 4;

// PNG byte order R, G, B, A of a 0xAARRGGBB pixel.
inline void putRgba(uint8_t* p, uint32_t c) {
  p[0] = uint8_t(c >> 16);
  p[1] = uint8_t(c >> 8);
  p[2] = uint8_t(c);
  p[3] = uint8_t(c >> 24);
}

inline uint32_t pixelDifference(uint32_t a, uint32_t b) {
  // Byte-wise a - b, as the filters store it.
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= uint32_t(uint8_t((a >> shift) - (b >> shift))) << shift;
  return out;
}

inline uint8_t paethPredictor(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Byte-wise Paeth residual of pixel x given its left, upper and upper-left neighbours.
inline uint32_t paethDifference(uint32_t x, uint32_t left, uint32_t up, uint32_t upLeft) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint8_t predicted = paethPredictor(int(left >> shift & 0xFF), int(up >> shift & 0xFF), int(upLeft >> shift & 0xFF));
    out |= uint32_t(uint8_t((x >> shift) - predicted)) << shift;
  }
  return out;
}

inline uint64_t absoluteSum(uint32_t residual) {
  uint64_t sum = 0;
  for (int shift = 0; shift < 32; shift += 8) sum += uint64_t(std::abs(int(int8_t(uint8_t(residual >> shift)))));
  return sum;
}

void putBigEndian(uint8_t* p, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) *p++ = uint8_t(v >> shift);
}

// A chunk whose data is already at chunk + 8, with room for the CRC after it, to the sink.
bool sendChunk(const ByteSink& sink, uint8_t* chunk, const char* type, size_t size) {
  putBigEndian(chunk, uint32_t(size));
  std::memcpy(chunk + 4, type, 4);
  putBigEndian(chunk + 8 + size, pngCrc32(chunk + 4, size + 4));
  return sink(chunk, size + 12);
}

// The memory an encode takes (zlib's state and the stream's buffers), counted so a caller can
// see that it stays the same whatever the picture.
class Scratch {
 public:
  void* take(size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    held_ += size;
    peak_ = std::max(peak_, held_);
    return block + kHeader;
  }
  void give(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    size_t size;
    std::memcpy(&size, block, sizeof size);
    held_ -= size;
    std::free(block);
  }
  size_t peak() const { return peak_; }

  static voidpf zlibTake(voidpf scratch, uInt items, uInt size) {
    return static_cast<Scratch*>(scratch)->take(size_t(items) * size);
  }
  static void zlibGive(voidpf scratch, voidpf p) { static_cast<Scratch*>(scratch)->give(p); }

 private:
  static constexpr size_t kHeader = alignof(std::max_align_t);
  size_t held_ = 0, peak_ = 0;
};

// Filtered rows in, IDAT chunks out: the rows are gathered in a small buffer and deflated as
// it fills, and each time the output buffer is full it goes to the sink as one chunk. A failure
// (memory, the sink) sticks: later pieces are dropped and finish() says false.
// zlib makes raw deflate data and the zlib wrapper is written here, so the checksum of the
// runs of zeros (nearly all of the bytes) is worked out from their length instead of being
// summed byte by byte, which would cost as much as deflating them.
class IdatStream {
 public:
  // Enough input per deflate call that the call costs nothing; chunks of a size that a busy
  // picture still writes in a few pieces.
  static constexpr size_t kInputBytes = size_t(64) << 10, kChunkBytes = size_t(64) << 10;

  IdatStream(const ByteSink& sink, Scratch& scratch) : sink_(sink), scratch_(scratch) {}
  ~IdatStream() {
    if (open_) deflateEnd(&z_);
    scratch_.give(in_);
    scratch_.give(chunk_);
  }
  IdatStream(const IdatStream&) = delete;
  IdatStream& operator=(const IdatStream&) = delete;

  bool open(int level, int strategy) {
    in_ = static_cast<uint8_t*>(scratch_.take(kInputBytes));
    chunk_ = static_cast<uint8_t*>(scratch_.take(kChunkBytes + 12));
    if (!in_ || !chunk_) return false;
    z_.zalloc = Scratch::zlibTake;
    z_.zfree = Scratch::zlibGive;
    z_.opaque = &scratch_;
    open_ = deflateInit2(&z_, level, Z_DEFLATED, -15, 8, strategy) == Z_OK;
    restartChunk();
    // The zlib header: deflate with a 32 KB window, no dictionary (its check bits make it a multiple of 31).
    *z_.next_out++ = 0x78;
    *z_.next_out++ = 0x01;
    z_.avail_out -= 2;
    return ok_ = open_;
  }

  void put(const uint8_t* bytes, size_t size) {
    adler_ = adler32(adler_, bytes, uInt(size));
    if (used_ + size <= kInputBytes) {
      std::memcpy(in_ + used_, bytes, size);
      used_ += size;
      return;
    }
    while (size > 0 && (used_ < kInputBytes || deflateInput(Z_NO_FLUSH))) {
      const size_t n = std::min(size, kInputBytes - used_);
      std::memcpy(in_ + used_, bytes, n);
      used_ += n;
      bytes += n;
      size -= n;
    }
  }
  void putZeros(size_t size) {
    // Zeros leave the checksum's first sum as it is and add it once per zero to the second.
    constexpr uint32_t kBase = 65521;
    const uint32_t a = uint32_t(adler_ & 0xFFFF), b = uint32_t(adler_ >> 16);
    adler_ = uLong((b + uint64_t(size % kBase) * a) % kBase) << 16 | a;
    while (size > 0 && (used_ < kInputBytes || deflateInput(Z_NO_FLUSH))) {
      const size_t n = std::min(size, kInputBytes - used_);
      std::memset(in_ + used_, 0, n);
      used_ += n;
      size -= n;
    }
  }
  bool ok() const { return ok_; }
  bool finish() {
    if (!deflateInput(Z_FINISH)) return false;
    if (z_.avail_out < 4 && !emit()) return false;
    for (int shift = 24; shift >= 0; shift -= 8) *z_.next_out++ = uint8_t(adler_ >> shift);
    z_.avail_out -= 4;
    return emit();
  }

 private:
  bool deflateInput(int flush) {
    if (!ok_) return false;
    z_.next_in = in_;
    z_.avail_in = uInt(used_);
    for (;;) {
      const int status = deflate(&z_, flush);
      if (status == Z_STREAM_ERROR) return ok_ = false;
      if (z_.avail_out == 0) {
        if (!emit()) return false;
        continue;
      }
      // With room left over, deflate has taken all the input (and, finishing, ended the stream).
      if (flush == Z_FINISH && status != Z_STREAM_END) return ok_ = false;
      break;
    }
    used_ = 0;
    return true;
  }
  void restartChunk() {
    z_.next_out = chunk_ + 8;
    z_.avail_out = uInt(kChunkBytes);
  }
  bool emit() {
    ok_ = sendChunk(sink_, chunk_, "IDAT", size_t(z_.next_out - (chunk_ + 8)));
    restartChunk();
    return ok_;
  }

  const ByteSink& sink_;
  Scratch& scratch_;
  z_stream z_{};
  uint8_t *in_ = nullptr, *chunk_ = nullptr;
  size_t used_ = 0;
  uLong adler_ = 1;
  bool open_ = false, ok_ = false;
};

// The first enlarged row of source row y, filtered, into the stream. Within a run of `factor`
// equal pixels Sub and Paeth leave zeros (the left neighbour is the pixel itself), and Up
// leaves zeros where the row repeats the one above; Paeth also predicts a run's first pixel
// from both directions. The smallest sum of absolute residuals decides, as the usual heuristic
// does, counted on the source pixels (the run starts; the rest of each run is zero or a copy).
void putFirstRow(IdatStream& stream, const Image* picture, int y, int factor) {
  const uint32_t* row = picture->row(y);
  const uint32_t* above = y > 0 ? picture->row(y - 1) : nullptr;
  uint64_t sub = 0, up = 0, paeth = 0;
  for (int x = 0; x < picture->width; ++x) {
    const uint32_t left = x > 0 ? row[x - 1] : 0, over = above ? above[x] : 0;
    const uint32_t overLeft = above && x > 0 ? above[x - 1] : 0;
    sub += absoluteSum(pixelDifference(row[x], left));
    up += absoluteSum(pixelDifference(row[x], over)) * uint64_t(factor);
    paeth += absoluteSum(paethDifference(row[x], left, over, overLeft));
  }
  const uint8_t filter = up < sub && up < paeth ? kFilterUp : paeth < sub ? kFilterPaeth : kFilterSub;
  stream.put(&filter, 1);
  const size_t runTail = size_t(factor - 1) * 4;
  uint8_t pixel[4];
  for (int x = 0; x < picture->width; ++x) {
    const uint32_t left = x > 0 ? row[x - 1] : 0, over = above ? above[x] : 0;
    if (filter == kFilterUp) {
      const uint32_t d = pixelDifference(row[x], over);
      if (d == 0) {
        stream.putZeros(runTail + 4);
        continue;
      }
      putRgba(pixel, d);
      for (int i = 0; i < factor; ++i) stream.put(pixel, 4);
      continue;
    }
    putRgba(pixel, filter == kFilterSub ? pixelDifference(row[x], left)
                                        : paethDifference(row[x], left, over, above && x > 0 ? above[x - 1] : 0));
    stream.put(pixel, 4);
    stream.putZeros(runTail);
  }
}

// Level 1 with run-length matches suits these rows: nearly everything is runs of zeros (the
// repeated rows, the tails of each enlarged pixel), which it takes at memory speed, and the
// chosen filters leave little for longer matches to find. Measured with
// bench/scaled_export_bench.cpp: the default strategy at levels 1-3 is a little faster but
// makes files three times larger, and at levels 4-6 as small but three times slower.
constexpr int kScaledDeflateLevel = 1, kScaledDeflateStrategy = Z_RLE;

}  // namespace

bool writeScaledPng(const Image* picture, int factor, const ByteSink& sink, size_t* peakScratch) {
  if (peakScratch) *peakScratch = 0;
  if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0 || factor < 1) return false;
  const int64_t width = int64_t(picture->width) * factor, height = int64_t(picture->height) * factor;
  if (width > INT32_MAX / 4 || height > INT32_MAX) return false;

  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t header[12 + 13];
  putBigEndian(header + 8, uint32_t(width));
  putBigEndian(header + 12, uint32_t(height));
  const uint8_t format[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  std::memcpy(header + 16, format, 5);
  if (!sink(signature, 8) || !sendChunk(sink, header, "IHDR", 13)) return false;

  Scratch scratch;
  bool ok;
  {
    IdatStream stream(sink, scratch);
    ok = stream.open(kScaledDeflateLevel, kScaledDeflateStrategy);
    const size_t zeroRow = size_t(width) * 4;
    for (int y = 0; ok && y < picture->height; ++y) {
      putFirstRow(stream, picture, y, factor);
      for (int i = 1; i < factor; ++i) {
        stream.put(&kFilterUp, 1);
        stream.putZeros(zeroRow);
      }
      ok = stream.ok();
    }
    ok = ok && stream.finish();
  }
  if (peakScratch) *peakScratch = scratch.peak();
  uint8_t end[12];
  return ok && sendChunk(sink, end, "IEND", 0);
}

bool encodeScaledPng(const Image* picture, int factor, std::vector<unsigned char>& out) {
  out.clear();
  const bool ok = writeScaledPng(picture, factor, [&](const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    try {
      out.insert(out.end(), p, p + size);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  });
  if (!ok) out.clear();
  return ok;
}

bool encodeScaledPngs(const std::vector<const Image*>& pictures, int factor,
                      const std::function<bool(int index, const ByteWriter& png)>& store,
                      const std::function<void(int done, int total)>& progress) {
  const int total = int(pictures.size());
  if (total == 0) return true;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const int workers = std::min(cores, total);

  std::mutex lock;
  std::condition_variable changed;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  int done = 0, running = workers;
  auto work = [&] {
    for (int i; !failed && (i = next++) < total;) {
      const Image* picture = pictures[size_t(i)];
      const bool ok = store(i, [&](const ByteSink& sink) { return writeScaledPng(picture, factor, sink); });
      std::lock_guard<std::mutex> hold(lock);
      if (!ok) failed = true;
      ++done;
      changed.notify_one();
    }
    std::lock_guard<std::mutex> hold(lock);
    --running;
    changed.notify_one();
  };
  // The calling thread only reports, so the window can show how far the export has come.
  std::vector<std::thread> threads;
  for (int t = 0; t < workers; ++t) threads.emplace_back(work);
  {
    std::unique_lock<std::mutex> hold(lock);
    int told = 0;
    // Looked at before each wait, so the last pictures are told even when the workers finished
    // while the window was being drawn.
    for (;;) {
      if (progress && !failed && done != told) {
        told = done;
        hold.unlock();
        progress(told, total);
        hold.lock();
        continue;
      }
      if (running == 0) break;
      changed.wait(hold);
    }
  }
  for (std::thread& t : threads) t.join();
  return !failed;
}
