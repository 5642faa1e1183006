/*
 * Gives an animation one shared palette and turns each frame into palette indices. It first tries
 * to keep the colours exact: distinctColours gathers them and gives up beyond the limit. If they
 * do not fit, libimagequant picks up to 255 from a weighted histogram, and pixels go to the
 * nearest entry, with or without dithering. Frames are handled in parallel, each worker filling
 * its own slot in palette.frames, so the palette's colours and transparent index must be set
 * before indexing starts.
 */
#include "cli/gif_palette.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "cli/parallel_for.h"

#ifdef ROTOPIX_HAVE_IMAGEQUANT
#include <libimagequant.h>
#endif

namespace {

bool opaque(uint32_t pixel) { return (pixel >> 24) >= kGifOpaqueFrom; }

[[maybe_unused]] int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

[[maybe_unused]] int nearest(const std::vector<uint32_t>& colours, int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < colours.size(); ++i) {
    const long dr = r - channel(colours[i], 16), dg = g - channel(colours[i], 8), db = b - channel(colours[i], 0);
    // The weights can change the winner: for grey 100, a red off by 10 scores 300 and a green off
    // by 9 scores 324, so the red one wins. Ties go to the lower index.
    const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;  // green weighs most to the eye
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Every distinct opaque colour of every frame; stops counting once there are more than `limit`.
bool distinctColours(const std::vector<Image*>& frames, size_t limit, std::vector<uint32_t>& colours,
                     bool& anyTransparent) {
  // One set per frame lets workers insert without locks; tooMany is the shared signal that makes
  // the others stop at their next row.
  std::vector<std::unordered_set<uint32_t>> perFrame(frames.size());
  std::atomic<bool> tooMany{false}, transparent{false};
  forEachIndex(static_cast<int>(frames.size()), [&](int i) {
    const Image* f = frames[size_t(i)];
    auto& set = perFrame[size_t(i)];
    uint32_t last = 0xFFFFFFFFu;  // not a colour value: alpha is stripped below
    for (int y = 0; y < f->height && !tooMany; ++y) {
      const uint32_t* row = f->row(y);
      for (int x = 0; x < f->width; ++x) {
        if (!opaque(row[x])) {
          transparent = true;
          continue;
        }
        const uint32_t c = row[x] & 0xFFFFFF;
        if (c == last) continue;
        last = c;
        set.insert(c);
      }
      if (set.size() > limit) tooMany = true;
    }
  });
  anyTransparent = transparent;
  // After an early stop anyTransparent may be incomplete, so it counts only when this returns
  // true.
  if (tooMany) return false;
  std::unordered_set<uint32_t> all;
  for (auto& set : perFrame) {
    all.insert(set.begin(), set.end());
    // Frames may each stay within the limit and still exceed it together.
    if (all.size() > limit) return false;
  }
  colours.assign(all.begin(), all.end());
  // A hash set has no defined order; sorting makes the palette the same for the same colours.
  std::sort(colours.begin(), colours.end());
  return true;
}

// Gives every pixel its palette index: see-through pixels the transparent entry, opaque ones
// what indexOf says for their colour, asked once per run of one colour (runs are common in
// pixel art, and the lookup is the costly part). makeIndexOf gives each frame its own lookup,
// so one may memoise without locks.
template <typename MakeIndexOf>
void indexFrames(const std::vector<Image*>& frames, GifPalette& palette, const MakeIndexOf& makeIndexOf) {
  forEachIndex(static_cast<int>(frames.size()), [&](int i) {
    const Image* f = frames[size_t(i)];
    std::vector<uint8_t>& out = palette.frames[size_t(i)];
    out.resize(size_t(f->width) * size_t(f->height));
    auto indexOf = makeIndexOf();
    uint32_t last = 0xFFFFFFFFu;  // not a colour value: alpha is stripped below
    uint8_t lastIndex = 0;
    size_t k = 0;
    for (int y = 0; y < f->height; ++y) {
      const uint32_t* row = f->row(y);
      for (int x = 0; x < f->width; ++x, ++k) {
        if (!opaque(row[x])) {
          out[k] = uint8_t(palette.transparent);
          continue;
        }
        const uint32_t c = row[x] & 0xFFFFFF;
        if (c != last) {
          last = c;
          lastIndex = indexOf(c);
        }
        out[k] = lastIndex;
      }
    }
  });
}

void indexExactly(const std::vector<Image*>& frames, GifPalette& palette) {
  std::unordered_map<uint32_t, uint8_t> index;
  for (size_t i = 0; i < palette.colours.size(); ++i) index[palette.colours[i]] = uint8_t(i);
  // Workers share the map, so they use find, which does not modify it. The result needs no end
  // test because the palette holds each opaque colour in the frames.
  indexFrames(frames, palette, [&] { return [&](uint32_t c) { return index.find(c)->second; }; });
}

#ifdef ROTOPIX_HAVE_IMAGEQUANT
bool choosePalette(const std::vector<Image*>& frames, int entries, std::vector<uint32_t>& colours, std::string& why) {
  // Counted per frame on every core, then merged: libimagequant sees each colour once, weighted.
  std::vector<std::unordered_map<uint32_t, unsigned>> perFrame(frames.size());
  forEachIndex(static_cast<int>(frames.size()), [&](int i) {
    const Image* f = frames[size_t(i)];
    for (int y = 0; y < f->height; ++y) {
      const uint32_t* row = f->row(y);
      for (int x = 0; x < f->width; ++x)
        if (opaque(row[x])) ++perFrame[size_t(i)][row[x] & 0xFFFFFF];
    }
  });
  std::unordered_map<uint32_t, unsigned> counts;
  for (auto& m : perFrame) {
    for (auto& [c, n] : m) counts[c] += n;
    m.clear();
  }
  std::vector<liq_histogram_entry> histogram;
  histogram.reserve(counts.size());
  for (auto& [c, n] : counts) {
    liq_histogram_entry e;
    // Partly transparent pixels that pass opaque are counted as fully opaque, in line with a GIF's
    // on-or-off transparency.
    e.color = liq_color{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
    e.count = n;
    histogram.push_back(e);
  }
  liq_attr* attr = liq_attr_create();
  if (!attr) {
    why = "not enough memory to choose the GIF's colours";
    return false;
  }
  liq_set_max_colors(attr, entries);
  liq_histogram* hist = liq_histogram_create(attr);
  liq_result* result = nullptr;
  bool ok = hist && liq_histogram_add_colors(hist, attr, histogram.data(), static_cast<int>(histogram.size()), 0) ==
                        LIQ_OK;
  ok = ok && liq_histogram_quantize(hist, attr, &result) == LIQ_OK;
  if (ok) {
    const liq_palette* p = liq_get_palette(result);
    // The palette belongs to result, so its entries are copied out before result is destroyed.
    for (unsigned i = 0; i < p->count; ++i)
      colours.push_back(uint32_t(p->entries[i].r) << 16 | uint32_t(p->entries[i].g) << 8 | p->entries[i].b);
  }
  if (result) liq_result_destroy(result);
  if (hist) liq_histogram_destroy(hist);
  liq_attr_destroy(attr);
  if (!ok || colours.empty()) why = "the GIF's colours could not be chosen";
  return ok && !colours.empty();
}

void indexNearest(const std::vector<Image*>& frames, GifPalette& palette) {
  const std::vector<uint32_t>& colours = palette.colours;
  indexFrames(frames, palette, [&] {
    // Each frame gets its own memo, so nearest runs once per distinct colour in a frame; mutable
    // lets the lambda update it.
    return [&colours, memo = std::unordered_map<uint32_t, uint8_t>{}](uint32_t c) mutable {
      auto it = memo.find(c);
      if (it == memo.end())
        it = memo.emplace(c, uint8_t(nearest(colours, channel(c, 16), channel(c, 8), channel(c, 0)))).first;
      return it->second;
    };
  });
}

// Floyd-Steinberg within each frame; the error never crosses into transparent pixels.
void indexDithered(const std::vector<Image*>& frames, GifPalette& palette) {
  const std::vector<uint32_t>& colours = palette.colours;
  forEachIndex(static_cast<int>(frames.size()), [&](int i) {
    const Image* f = frames[size_t(i)];
    const int w = f->width;
    std::vector<uint8_t>& out = palette.frames[size_t(i)];
    out.resize(size_t(w) * size_t(f->height));
    // The two spare columns are margins: pixel x keeps its error at x + 1, so the shares going
    // left of the first pixel or right of the last land inside the buffer.
    std::vector<int> error(size_t(w + 2) * 3 * 2, 0);  // two rows of r, g, b error, in 1/16
    for (int y = 0; y < f->height; ++y) {
      int* here = &error[size_t(y % 2) * size_t(w + 2) * 3];
      int* next = &error[size_t((y + 1) % 2) * size_t(w + 2) * 3];
      // From the second row on, this buffer still holds the used-up error of the row above and
      // must be emptied before new shares are added.
      std::fill(next, next + size_t(w + 2) * 3, 0);
      const uint32_t* row = f->row(y);
      for (int x = 0; x < w; ++x) {
        const size_t k = size_t(y) * size_t(w) + size_t(x);
        if (!opaque(row[x])) {
          out[k] = uint8_t(palette.transparent);
          // Error that had reached this pixel is dropped.
          continue;
        }
        int want[3];
        for (int c = 0; c < 3; ++c)
          want[c] = std::clamp(channel(row[x], 16 - 8 * c) + here[size_t(x + 1) * 3 + size_t(c)] / 16, 0, 255);
        const int chosen = nearest(colours, want[0], want[1], want[2]);
        out[k] = uint8_t(chosen);
        for (int c = 0; c < 3; ++c) {
          // Measured from the clamped value, so overshoot past 0 or 255 is not carried on.
          const int e = want[c] - channel(colours[size_t(chosen)], 16 - 8 * c);
          // Shares are 7, 3, 5 and 1 sixteenths: an error of 32 adds 14 to the right, 6 below
          // left, 10 below and 2 below right once divided.
          here[size_t(x + 2) * 3 + size_t(c)] += e * 7;
          next[size_t(x) * 3 + size_t(c)] += e * 3;
          next[size_t(x + 1) * 3 + size_t(c)] += e * 5;
          next[size_t(x + 2) * 3 + size_t(c)] += e;
        }
      }
    }
  });
}
#endif

}  // namespace

bool buildGifPalette(const std::vector<Image*>& frames, bool dither, GifPalette& palette, std::string& why) {
  palette = GifPalette{};
  palette.frames.resize(frames.size());
  bool anyTransparent = false;
  std::vector<uint32_t> colours;
  // 256 colours fit only without transparent pixels; a transparent entry on top of them would need
  // index 256, beyond a byte.
  if (distinctColours(frames, 256, colours, anyTransparent) && colours.size() + (anyTransparent ? 1 : 0) <= 256) {
    palette.colours = colours;
    // The transparent entry follows the last colour and is set whenever there is room, even if no
    // pixel uses it.
    if (colours.size() < 256) palette.transparent = static_cast<int>(colours.size());
    indexExactly(frames, palette);
    return true;
  }
#ifdef ROTOPIX_HAVE_IMAGEQUANT
  palette.exact = false;
  // Asking for 255 leaves an index for transparency, which at most becomes 255.
  if (!choosePalette(frames, 255, palette.colours, why)) return false;
  palette.transparent = static_cast<int>(palette.colours.size());
  if (dither) {
    indexDithered(frames, palette);
  } else {
    indexNearest(frames, palette);
  }
  return true;
#else
  (void)dither;
  why = "the animation has more than 256 colours, and this build has no libimagequant to reduce them";
  return false;
#endif
}
