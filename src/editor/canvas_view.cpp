#include "editor/canvas_view.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstring>
#include <vector>

#include "editor/canvas_mapping.h"
#include "editor/view_part.h"
#include "ui/panel_input_key.h"
#include "platform/draw.h"
#include "platform/picture_pixels.h"
#include "raster/rotate_scale_blit.h"
#include "raster/scaled_blit.h"

namespace {
// The graphics layer's per-pixel alpha blend, d + floor((s - d) * sA / 256) on all four
// channels, written as (d * (256 - sA) + s * sA) >> 8 so that two channels share a multiply
// and no lane can carry into the next. An alpha of 0 gives d unchanged without a branch.
inline uint32_t blendPixel(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  const uint32_t na = 256 - a;
  const uint32_t rb = (((d & 0x00FF00FFu) * na + (s & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
  const uint32_t ag = (((d >> 8) & 0x00FF00FFu) * na + ((s >> 8) & 0x00FF00FFu) * a) & 0xFF00FF00u;
  return ag | rb;
}

// Rows are walked in chunks so that runs of pixels that cannot change the view (transparent
// in a layer, key colour in the stroke layer: most of a typical drawing) cost only a test.
constexpr int kChunk = 16;

void blendRow(uint32_t* __restrict view, const uint32_t* __restrict source, int width) {
  int x = 0;
  for (; x + kChunk <= width; x += kChunk) {
    uint32_t alphas = 0;
    for (int i = 0; i < kChunk; ++i) alphas |= source[x + i];
    if ((alphas >> 24) == 0) continue;
    for (int i = 0; i < kChunk; ++i) view[x + i] = blendPixel(source[x + i], view[x + i]);
  }
  for (; x < width; ++x) view[x] = blendPixel(source[x], view[x]);
}

void keyedRow(uint32_t* __restrict view, const uint32_t* __restrict source, int width) {
  int x = 0;
  for (; x + kChunk <= width; x += kChunk) {
    uint32_t notKey = 0;
    for (int i = 0; i < kChunk; ++i) notKey |= (source[x + i] & 0x00FFFFFFu) ^ 0x00FF00FFu;
    if (notKey == 0) continue;
    for (int i = 0; i < kChunk; ++i) view[x + i] = isKeyColour(source[x + i]) ? view[x + i] : source[x + i];
  }
  for (; x < width; ++x) view[x] = isKeyColour(source[x]) ? view[x] : source[x];
}

// The same with the source's alpha scaled by opacity / 255 (a layer shown faded).
void fadedRow(uint32_t* __restrict view, const uint32_t* __restrict source, int width, uint32_t opacity) {
  const auto fade = [opacity](uint32_t s) {
    const uint32_t a = ((s >> 24) * opacity + 127) / 255;
    return (a << 24) | (s & 0x00FFFFFFu);
  };
  int x = 0;
  // Runs of transparent pixels cost only their test, as in blendRow.
  for (; x + kChunk <= width; x += kChunk) {
    uint32_t alphas = 0;
    for (int i = 0; i < kChunk; ++i) alphas |= source[x + i];
    if ((alphas >> 24) == 0) continue;
    for (int i = 0; i < kChunk; ++i) view[x + i] = blendPixel(fade(source[x + i]), view[x + i]);
  }
  for (; x < width; ++x) view[x] = blendPixel(fade(source[x]), view[x]);
}

// A layer's cell as it goes into the view: hidden layers and those at opacity 0 are left out.
struct ViewLayer {
  const Image* cell;
  uint32_t opacity;  // 1 ... 255
};

void blendLayerRow(uint32_t* view, const ViewLayer& layer, int y, int x0, int width) {
  if (layer.opacity == 255) {
    blendRow(view, layer.cell->row(y) + x0, width);
  } else {
    fadedRow(view, layer.cell->row(y) + x0, width, layer.opacity);
  }
}

// For cells of any size, at the top-left as blitAlpha places them.
void blitLayer(Image* target, const ViewLayer& layer) {
  if (layer.opacity == 255) {
    blitAlpha(target, layer.cell, 0, 0);
    return;
  }
  if (!layer.cell || !layer.cell->pixels) return;
  const int w = std::min(target->width, layer.cell->width), h = std::min(target->height, layer.cell->height);
  for (int y = 0; y < h; ++y) fadedRow(target->row(y), layer.cell->row(y), w, layer.opacity);
}

bool documentSized(const Document& d, const Image* image) {
  return image && image->pixels && image->width == d.width && image->height == d.height;
}

// The cells blended into the view, bottom first: onion skin, then the frame's layers from the
// last index down to layer 0, which ends on top.
// One frame's layers, bottom first: from the last index down to layer 0, which ends on top.
void addFrameLayers(const Document& d, int frame, std::vector<ViewLayer>& layers) {
  if (frame < 0 || frame >= frameCount(d)) return;
  const std::vector<Image*>& cells = d.cells[frame];
  for (int layer = int(cells.size()) - 1; layer >= 0; --layer) {
    if (!layerShows(d.records, layer)) continue;
    layers.push_back({cells[layer], uint32_t(std::clamp(layerAt(d.records, layer).opacity, 1, 255))});
  }
}

// Held without the onion skin switched on or tinted, the key shows the previous frame as
// paint, at full strength, among the current frame's layers.
bool plainHeldOnion(const Document& d, bool held) { return held && !d.onion.on && !d.onionTinted; }

std::vector<ViewLayer> viewLayers(const Document& d, bool onionSkin) {
  std::vector<ViewLayer> layers;
  if (plainHeldOnion(d, onionSkin) && d.currentFrame > 0) addFrameLayers(d, d.currentFrame - 1, layers);
  addFrameLayers(d, d.currentFrame, layers);
  return layers;
}

// A neighbouring frame shown beneath the current one: in one colour when tinted, else in its
// own, at a strength that falls with its distance.
struct OnionFrame {
  std::vector<ViewLayer> layers;
  uint32_t tint;
  bool tinted;
  uint32_t strength;  // of 256
};
constexpr uint32_t kPreviousTint = 0x00FF0000, kNextTint = 0x000000FF;
constexpr uint32_t kOnionStrength[OnionSkin::kMaxRange] = {224, 160, 104};

std::vector<OnionFrame> onionFrames(const Document& d, bool onionSkin) {
  std::vector<OnionFrame> frames;
  if ((!onionSkin && !d.onion.on) || plainHeldOnion(d, onionSkin)) return frames;
  const int range = d.onion.on ? std::clamp(d.onion.range, 1, OnionSkin::kMaxRange) : 1;
  // The farthest first, so the nearer frames lie over them.
  for (int k = range; k >= 1; --k) {
    for (const auto& [frame, tint] : {std::pair{d.currentFrame - k, kPreviousTint}, std::pair{d.currentFrame + k, kNextTint}}) {
      if (frame < 0 || frame >= frameCount(d)) continue;
      OnionFrame f{{}, tint, d.onionTinted, kOnionStrength[k - 1]};
      addFrameLayers(d, frame, f.layers);
      frames.push_back(std::move(f));
    }
  }
  return frames;
}

// The composed frame's coverage at the frame's strength, in its tint (pure red or blue, so it
// reads over any video and any paint colour) or in its own colours.
void onionRow(uint32_t* row, int width, const OnionFrame& frame) {
  for (int x = 0; x < width; ++x) {
    const uint32_t p = row[x];
    const uint32_t alpha = ((p >> 24) * frame.strength) >> 8;
    row[x] = (alpha << 24) | (frame.tinted ? frame.tint : (p & 0x00FFFFFFu));
  }
}

bool usableZoom(const Document& d) { return std::isfinite(d.zoom); }

// Cells of any size: each onion frame is composed on a document-sized scratch Image first.
void blitOnionFrames(Document& d, const std::vector<OnionFrame>& frames) {
  if (frames.empty()) return;
  Image* scratch = createImage(d.width, d.height, kBlankPixel);
  if (!scratch) return;
  for (const OnionFrame& frame : frames) {
    fillImage(scratch, kBlankPixel);
    for (const ViewLayer& layer : frame.layers) blitLayer(scratch, layer);
    for (int y = 0; y < scratch->height; ++y) onionRow(scratch->row(y), scratch->width, frame);
    blitAlpha(d.viewImage, scratch, 0, 0);
  }
  destroyImage(scratch);
}
}  // namespace

namespace {
// The view pixels within `within` that differ from the copy kept of them (the copy is
// brought up to date).
DamageRect changedViewPart(const Image& view, Image& kept, const DamageRect& within) {
  DamageRect changed;
  const DamageRect part = intersect(within, {0, 0, view.width, view.height});
  if (part.empty()) return changed;
  const int w = part.x1 - part.x0;
  for (int y = part.y0; y < part.y1; ++y) {
    const uint32_t* is = view.row(y) + part.x0;
    uint32_t* was = kept.row(y) + part.x0;
    int x0 = 0, x1 = 0;
    if (!differingSpan(is, was, w, x0, x1)) continue;
    std::memcpy(was + x0, is + x0, size_t(x1 - x0) * 4);
    changed = unite(changed, {part.x0 + x0, y, part.x0 + x1, y + 1});
  }
  return changed;
}

// The panel pixels that can sample the given view pixels. The blit spreads the texels over
// the span with a step of (w - 1) / (span - 1), so a texel lands up to one texel's width from
// u * zoom: two texel widths and a little more each side cover that.
DamageRect panelPartOfView(const Document& d, const Panel& panel, const DamageRect& part) {
  const PanelPoint centre = viewCentre(d, panel.width, panel.height);
  const double zoom = d.zoom;
  const double left = std::floor(centre.x - d.width / 2.0 * zoom), top = std::floor(centre.y - d.height / 2.0 * zoom);
  const double margin = 2.0 * std::ceil(zoom) + 3.0;
  auto at = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
  return {at(std::floor(left + part.x0 * zoom - margin)), at(std::floor(top + part.y0 * zoom - margin)),
          at(std::ceil(left + part.x1 * zoom + margin)), at(std::ceil(top + part.y1 * zoom + margin))};
}

// With `under`, the clip is cleared to that colour first (in the same pass where the picture lies).
void drawReferenceIn(const Document& d, Panel& panel, const OverlayWindow& overlay, const DamageRect& clip,
                     const uint32_t* under = nullptr) {
  if (!panel.image) return;
  if (!overlay.displayImage || !usableZoom(d)) {
    if (under && !clip.empty()) fillBox(panel.image, clip.x0, clip.y0, clip.x1 - 1, clip.y1 - 1, *under);
    return;
  }
  const PanelPoint centre = viewCentre(d, panel.width, panel.height);
  const float scale = static_cast<float>(double(d.zoom) / 2.0);
  scaleBlitClipped(panel.image, clip, centre.x, centre.y, overlay.displayImage, scale, scale, false, false, false, 255,
                   under, SourceReading::AsCapture);
}

// Gives the part it drew in.
DamageRect drawViewIn(const Document& d, Panel& panel, const DamageRect& clip) {
  if (!panel.image || !d.viewImage || !usableZoom(d)) return {};
  const PanelPoint centre = viewCentre(d, panel.width, panel.height);
  const int32_t alpha = std::clamp(d.drawingAlpha, 0, 255);
  // Texels of alpha 0 change nothing: only the panel part that shown ones can reach.
  const DamageRect shows = viewShownBox(d);
  if (shows.empty()) return {};
  const DamageRect part = intersect(clip, panelPartOfView(d, panel, shows));
  if (part.empty()) return {};
  scaleBlitClipped(panel.image, part, centre.x, centre.y, d.viewImage, d.zoom, d.zoom, false, false, false, alpha);
  return part;
}

// The pixel grid: one line on the first column and row of every document pixel but the first,
// where the view is drawn, half way to mid grey so it reads over dark and light alike (and is
// never the key colour).
constexpr float kGridFromZoom = 4.0f;
bool gridShown(const Document& d) { return d.pixelGrid && usableZoom(d) && d.zoom >= kGridFromZoom; }

// Where the view's texels change along one axis, as the view's own blit places them: a strip
// of texel numbers of the document's width (or height), blitted with the same scale about the
// same centre, gives the first panel column (row) of every document pixel.
std::vector<int> texelStarts(int texels, double zoom, int centre, int panelSize, bool vertical) {
  std::vector<int> starts;
  // Two texels across: a picture one texel wide has no step to place.
  Image* strip = vertical ? createImage(2, texels, 0) : createImage(texels, 2, 0);
  const int across = 2 * int(std::ceil(zoom)) + 4;
  Image* out = vertical ? createImage(across, panelSize, 0) : createImage(panelSize, across, 0);
  if (strip && out) {
    for (int k = 0; k < texels; ++k) {
      const uint32_t number = 0xFF000000u | uint32_t(k + 1);
      if (vertical) strip->row(k)[0] = strip->row(k)[1] = number;
      else strip->row(0)[k] = strip->row(1)[k] = number;
    }
    const DamageRect all{0, 0, out->width, out->height};
    scaleBlitClipped(out, all, vertical ? across / 2 : centre, vertical ? centre : across / 2, strip, float(zoom),
                     float(zoom), false, false, false, 255);
    // The middle line across holds the strip wherever it is drawn.
    auto at = [&](int i) { return vertical ? out->row(i)[across / 2] : out->row(across / 2)[i]; };
    for (int i = 1; i < panelSize; ++i)
      if (at(i) != 0 && at(i - 1) != 0 && at(i) != at(i - 1)) starts.push_back(i);
  }
  destroyImage(strip);
  destroyImage(out);
  return starts;
}

void drawGridIn(const Document& d, Panel& panel, const DamageRect& clip) {
  if (!gridShown(d) || !panel.image) return;
  const DamageRect r = intersect(clip, {0, 0, panel.image->width, panel.image->height});
  if (r.empty()) return;
  const PanelPoint centre = viewCentre(d, panel.width, panel.height);
  const std::vector<int> columns = texelStarts(d.width, d.zoom, centre.x, panel.image->width, false);
  const std::vector<int> rows = texelStarts(d.height, d.zoom, centre.y, panel.image->height, true);
  if (columns.empty() && rows.empty()) return;
  // The lines run over the view only.
  const PanelPoint first{columns.empty() ? r.x0 : columns.front() - int(std::ceil(d.zoom)) - 1,
                         rows.empty() ? r.y0 : rows.front() - int(std::ceil(d.zoom)) - 1};
  const PanelPoint last{columns.empty() ? r.x1 : columns.back() + int(std::ceil(d.zoom)) + 1,
                        rows.empty() ? r.y1 : rows.back() + int(std::ceil(d.zoom)) + 1};
  const int x0 = std::max(r.x0, first.x), x1 = std::min(r.x1, last.x);
  const int y0 = std::max(r.y0, first.y), y1 = std::min(r.y1, last.y);
  auto shade = [](uint32_t& p) { p = 0xFF000000u | (((p >> 1) & 0x7F7F7Fu) + 0x404040u); };
  std::vector<bool> onColumn(size_t(panel.image->width), false);
  for (int x : columns) {
    onColumn[size_t(x)] = true;
    if (x < x0 || x >= x1) continue;
    for (int y = y0; y < y1; ++y) shade(panel.image->row(y)[x]);
  }
  for (int y : rows) {
    if (y < y0 || y >= y1) continue;
    uint32_t* row = panel.image->row(y);
    // Where a column line crosses, it is shaded once only.
    for (int x = x0; x < x1; ++x)
      if (!onColumn[size_t(x)]) shade(row[x]);
  }
}

// The reference (read as the capture it is) over the clear colour holds no key colour; the
// drawing blended over it may.
void noteKeyFree(Panel& panel, const DamageRect& drawn, const DamageRect& viewDrawn) {
  panel.keyFree.drawn.push_back(drawn);
  panel.keyFree.unsure.add(viewDrawn);
}

// The panel pixels the reference can reach: its corners are placed at floor(centre -+ half
// its scaled size) and the spans run between them; a little more each side is only a cost.
DamageRect panelPartOfReference(const Document& d, const Panel& panel, const OverlayWindow& overlay) {
  if (!overlay.displayImage || !usableZoom(d)) return {};
  const PanelPoint centre = viewCentre(d, panel.width, panel.height);
  const double scale = std::max(double(static_cast<float>(double(d.zoom) / 2.0)), 0.001);
  const double halfW = overlay.displayImage->width / 2.0 * scale, halfH = overlay.displayImage->height / 2.0 * scale;
  auto at = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
  return {at(std::floor(centre.x - halfW) - 3), at(std::floor(centre.y - halfH) - 3),
          at(std::floor(centre.x + halfW) + 4), at(std::floor(centre.y + halfH) + 4)};
}

// Where the canvas's inputs keep the picture version; only it differs when the player
// showed a new picture.
constexpr size_t kPictureVersionInput = 9;

std::vector<int64_t> canvasInputs(const Document& d, const Panel& panel, const OverlayWindow& overlay, bool viewShown) {
  const PanelPoint centre = viewCentre(d, panel.width, panel.height);
  PanelInputKey key;
  key.addPointer(panel.image).add(panel.width).add(panel.height).addReal(d.zoom).add(centre.x).add(centre.y);
  key.add(std::clamp(d.drawingAlpha, 0, 255)).add(viewShown).addPointer(overlay.displayImage);
  key.add(int64_t(overlay.pictureVersion)).addPointer(d.viewImage).add(d.width).add(d.height).add(gridShown(d));
  return std::move(key.values);
}
}  // namespace

void redrawCanvasPanel(const Document& d, Panel& panel, const OverlayWindow& overlay, bool viewShown,
                       const DamageRect* viewWritten) {
  if (!panel.image) return;
  const DamageRect whole{0, 0, panel.image->width, panel.image->height};
  const bool viewUsable = viewShown && d.viewImage && usableZoom(d);
  std::vector<int64_t> inputs = canvasInputs(d, panel, overlay, viewShown);
  const bool keptView = panel.drawnFrom && d.viewImage && panel.drawnFrom->width == d.viewImage->width &&
                        panel.drawnFrom->height == d.viewImage->height;
  // A new reference picture with everything else as it was: only the part under it.
  bool newPicture = inputs.size() == panel.drawnKey.size() &&
                    inputs[kPictureVersionInput] != panel.drawnKey[kPictureVersionInput];
  if (newPicture) {
    std::vector<int64_t> rest = inputs;
    rest[kPictureVersionInput] = panel.drawnKey[kPictureVersionInput];
    newPicture = rest == panel.drawnKey;
  }
  if ((inputs == panel.drawnKey || newPicture) && (!viewUsable || keptView)) {
    DamageRect part = newPicture ? intersect(panelPartOfReference(d, panel, overlay), whole) : DamageRect{};
    if (viewUsable) {
      const DamageRect written = viewWritten ? *viewWritten : DamageRect{0, 0, d.viewImage->width, d.viewImage->height};
      const DamageRect changed = changedViewPart(*d.viewImage, *panel.drawnFrom, written);
      if (!changed.empty()) part = unite(part, intersect(panelPartOfView(d, panel, changed), whole));
    }
    panel.drawnKey = std::move(inputs);
    if (part.empty()) return;
    const uint32_t clear = kPanelClearColour;
    drawReferenceIn(d, panel, overlay, part, &clear);
    noteKeyFree(panel, part, viewShown ? drawViewIn(d, panel, part) : DamageRect{});
    if (viewShown) drawGridIn(d, panel, part);
    markPanelDirty(panel, part);
    return;
  }
  panel.drawnKey = std::move(inputs);
  panel.drawnFrom = viewUsable ? sharedImage(copyImage(d.viewImage)) : nullptr;
  clearPanelImage(panel);
  drawReferenceIn(d, panel, overlay, whole);
  noteKeyFree(panel, whole, viewShown ? drawViewIn(d, panel, whole) : DamageRect{});
  if (viewShown) drawGridIn(d, panel, whole);
}

void drawReference(const Document& d, Panel& panel, const OverlayWindow& overlay) {
  if (!panel.image || !overlay.displayImage || !usableZoom(d)) return;
  const PanelPoint centre = viewCentre(d, panel.width, panel.height);
  const float scale = static_cast<float>(double(d.zoom) / 2.0);
  // The general blit reads pixels as they are: a settled copy of the picture, as it shows.
  const Image& picture = *overlay.displayImage;
  Image* settled = createImage(picture.width, picture.height, 0);
  if (!settled) return;
  for (int y = 0; y < picture.height; ++y) copyPictureRow(settled->row(y), picture.row(y), picture.width);
  rotateScaleBlit(panel.image, centre.x, centre.y, settled, scale, scale, 0.0f, false, false, false, 255);
  destroyImage(settled);
}

void composeViewByBlits(Document& d, bool onionSkin) {
  Image* view = d.viewImage;
  if (!view) return;
  forgetComposedView(d);
  fillImage(view, kBlankPixel);
  blitOnionFrames(d, onionFrames(d, onionSkin));
  for (const ViewLayer& layer : viewLayers(d, onionSkin)) blitLayer(view, layer);
  blitKeyed(view, d.strokeLayer, 0, 0);
  blitAlpha(view, d.selectionOutline, 0, 0);
  blitAlpha(view, d.selectionPreview, 0, 0);
  noteViewComposed(d, {0, 0, view->width, view->height});
}

DamageRect composeView(Document& d, bool onionSkin, bool previewDrawn) {
  const std::vector<ViewLayer> layers = viewLayers(d, onionSkin);
  const std::vector<OnionFrame> tinted = onionFrames(d, onionSkin);
  auto sized = [&](const ViewLayer& l) { return documentSized(d, l.cell); };
  bool allSized = std::all_of(layers.begin(), layers.end(), sized);
  for (const OnionFrame& t : tinted) allSized = allSized && std::all_of(t.layers.begin(), t.layers.end(), sized);
  if (!allSized) {
    composeViewByBlits(d, onionSkin);
    return d.viewImage ? DamageRect{0, 0, d.viewImage->width, d.viewImage->height} : DamageRect{};
  }
  // Only where the view can differ from its last composition.
  const DamageRect part = viewPartToCompose(d, onionSkin, previewDrawn);
  const int x0 = part.x0, w = part.x1 - part.x0;
  if (part.empty()) return part;
  // Row by row, every step on one row while it is in the cache, instead of a sweep over the
  // whole view per step. A preview that was only cleared this pass is blank, and blending
  // blank changes nothing.
  std::vector<uint32_t> scratch(tinted.empty() ? 0 : size_t(w));
  for (int y = part.y0; y < part.y1; ++y) {
    uint32_t* view = d.viewImage->row(y) + x0;
    std::fill_n(view, w, kBlankPixel);
    for (const OnionFrame& t : tinted) {
      std::fill(scratch.begin(), scratch.end(), kBlankPixel);
      for (const ViewLayer& layer : t.layers) blendLayerRow(scratch.data(), layer, y, x0, w);
      onionRow(scratch.data(), w, t);
      blendRow(view, scratch.data(), w);
    }
    for (const ViewLayer& layer : layers) blendLayerRow(view, layer, y, x0, w);
    keyedRow(view, d.strokeLayer->row(y) + x0, w);
    blendRow(view, d.selectionOutline->row(y) + x0, w);
    if (previewDrawn) blendRow(view, d.selectionPreview->row(y) + x0, w);
  }
  noteViewComposed(d, part);
  return part;
}

void drawView(const Document& d, Panel& panel) {
  if (!panel.image || !d.viewImage || !usableZoom(d)) return;
  const PanelPoint centre = viewCentre(d, panel.width, panel.height);
  const int32_t alpha = std::clamp(d.drawingAlpha, 0, 255);
  rotateScaleBlit(panel.image, centre.x, centre.y, d.viewImage, d.zoom, d.zoom, 0.0f, false, false, false, alpha);
}
