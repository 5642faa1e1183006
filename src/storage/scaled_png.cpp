#include "storage/scaled_png.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "storage/png_codec.h"

namespace {

constexpr uint8_t kFilterSub = 1, kFilterUp = 2, kFilterPaeth = 4;
// Scratch memory the encodes of one export may hold at once: more pictures than fit are
// encoded fewer at a time, and one picture larger than it still goes alone.
constexpr size_t kExportScratchBytes = size_t(2) << 30;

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

// The first enlarged row of source row y, filtered. Within a run of `factor` equal pixels Sub
// and Paeth leave zeros (the left neighbour is the pixel itself), and Up leaves zeros where the
// row repeats the one above; Paeth also predicts a run's first pixel from both directions. The
// smallest sum of absolute residuals decides, as the usual heuristic does, counted on the
// source pixels (the run starts; the rest of each run is zero or a copy).
void filterFirstRow(const Image* picture, int y, int factor, uint8_t* out) {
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
  *out++ = filter;
  for (int x = 0; x < picture->width; ++x) {
    const uint32_t left = x > 0 ? row[x - 1] : 0, over = above ? above[x] : 0;
    if (filter == kFilterUp) {
      const uint32_t d = pixelDifference(row[x], over);
      for (int i = 0; i < factor; ++i, out += 4) putRgba(out, d);
      continue;
    }
    const uint32_t first = filter == kFilterSub
                               ? pixelDifference(row[x], left)
                               : paethDifference(row[x], left, over, above && x > 0 ? above[x - 1] : 0);
    putRgba(out, first);
    out += 4;
    std::memset(out, 0, size_t(factor - 1) * 4);
    out += size_t(factor - 1) * 4;
  }
}

void putBigEndian(std::vector<unsigned char>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t size) {
  putBigEndian(out, uint32_t(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  putBigEndian(out, pngCrc32(out.data() + start, out.size() - start));
}

}  // namespace

namespace {
size_t scaledPngScratchBytes(const Image* picture, int factor) {
  return (size_t(picture->width) * size_t(factor) * 4 + 1) * size_t(picture->height) * size_t(factor);
}
}  // namespace

bool encodeScaledPng(const Image* picture, int factor, std::vector<unsigned char>& out) {
  out.clear();
  if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0 || factor < 1) return false;
  const int64_t width = int64_t(picture->width) * factor, height = int64_t(picture->height) * factor;
  if (width > INT32_MAX / 4 || height > INT32_MAX) return false;
  const size_t rowBytes = size_t(width) * 4 + 1;
  auto* filtered = static_cast<uint8_t*>(std::malloc(rowBytes * size_t(height)));
  if (!filtered) return false;
  uint8_t* p = filtered;
  for (int y = 0; y < picture->height; ++y) {
    filterFirstRow(picture, y, factor, p);
    p += rowBytes;
    for (int i = 1; i < factor; ++i, p += rowBytes) {
      p[0] = kFilterUp;
      std::memset(p + 1, 0, rowBytes - 1);
    }
  }
  std::vector<unsigned char> zlib;
  const bool compressed = zlibCompress(filtered, rowBytes * size_t(height), zlib);
  std::free(filtered);
  if (!compressed) return false;
  try {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.assign(signature, signature + 8);
    std::vector<unsigned char> header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header.data(), header.size());
    constexpr size_t kChunk = size_t(1) << 30;
    for (size_t at = 0; at < zlib.size(); at += kChunk) {
      putChunk(out, "IDAT", zlib.data() + at, std::min(kChunk, zlib.size() - at));
    }
    putChunk(out, "IEND", nullptr, 0);
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  return true;
}

bool encodeScaledPngs(const std::vector<const Image*>& pictures, int factor,
                      const std::function<bool(int index, const std::vector<unsigned char>& png)>& store,
                      const std::function<void(int done, int total)>& progress) {
  const int total = int(pictures.size());
  if (total == 0) return true;
  size_t largest = 1;
  for (const Image* picture : pictures) {
    if (picture) largest = std::max(largest, scaledPngScratchBytes(picture, factor));
  }
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const int byMemory = int(std::max<size_t>(1, kExportScratchBytes / largest));
  const int workers = std::min({cores, byMemory, total});

  std::mutex lock;
  std::condition_variable changed;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  int done = 0, running = workers;
  auto work = [&] {
    std::vector<unsigned char> png;
    for (int i; !failed && (i = next++) < total;) {
      const bool ok = encodeScaledPng(pictures[size_t(i)], factor, png) && store(i, png);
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
