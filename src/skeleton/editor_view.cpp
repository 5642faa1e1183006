#include "skeleton/editor_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>
#include "document/cell_changes.h"
#include "platform/draw.h"
#include "platform/screen.h"
#include "raster/rotate_scale_blit.h"
#include "raster/scaled_blit.h"
#include "skeleton/bone_drawing.h"
#include "skeleton/editor_widgets.h"
#include "skeleton/pose.h"
#include "skeleton/zoomed_preview.h"
#include "ui/panel_input_key.h"

namespace {
constexpr int kPreviewSide = 140;
// Shapes whose points all lie this near are drawn alike on a clip of the view moved to its
// corner (their pixels rounded first); farther ones are clamped by the primitives, so the
// view is then drawn whole.
constexpr double kTameCoordinate = double(int64_t(1) << 27);

bool blitFits(const Image* target, const Image* source) {
  return target && source && target->width >= 4 && target->height >= 4 && source->width >= 2 && source->height >= 2;
}

int32_t roundToInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::fmax(-1e9, std::fmin(1e9, std::nearbyint(v))));
}

struct ViewText {
  double y;
  std::string text;
  uint32_t colour;
};

// A line from (a, b) to (c, d), or a ring about (a, b) of radius c.
struct ViewShape {
  bool ring;
  double a, b, c, d;
  uint32_t colour;
};

struct ShownPart {
  int bone;
  BonePose pose;
  Image* picture;
};

// Everything the view shows this pass, worked out once for its key and its drawing.
struct ViewContent {
  std::vector<ViewText> texts;
  std::vector<ShownPart> parts;
  std::vector<ViewShape> shapes;
  const Image* reference = nullptr;
  int32_t referenceX = 0, referenceY = 0;
  bool partsInView = false, previewShown = false, tame = true;
};

// Evaluates the pose as the parts are drawn: before the first and the second part (after
// that the offsets fed back have settled), so the first part shows the pose of one
// evaluation. A part placed in the view or the preview gives its file the bone's name.
std::vector<ShownPart> poseParts(SkeletonModule& m, bool partsInView) {
  std::vector<ShownPart> parts;
  for (size_t k = 0; k < m.drawOrder.size(); ++k) {
    if (k < 2) evaluateSkeleton(m.bones);
    const int b = m.drawOrder[k];
    BonePose pose;
    if (!bonePoseAt(m.bones, b, m.currentFrame, pose)) continue;
    PartPlace place;
    if (placePart(pose, 1.0, 60, 44, place) || (partsInView && placePart(pose, m.zoom, m.originX, m.originY, place)))
      namePartFile(m.skin, m.bones[b].name);
    parts.push_back({b, pose, partImage(m.skin, m.bones[b].name)});
  }
  return parts;
}

std::vector<ViewText> viewTexts(SkeletonModule& m) {
  const uint32_t fg = screen().foreground;
  std::vector<ViewText> texts = {{0, "Playing Speed: " + std::to_string(m.playDelay), fg},
                                 {10, "Zoom: " + formatLabelNumber(m.zoom), fg}};
  // The one free row tells what the last load, save or command had to say.
  if (!m.message.empty()) texts.push_back({20, m.message, fg});
  if (const Bone* bone = currentBone(m)) {
    const int p = bone->parentIndex;
    const bool parentExists = p >= 0 && p < static_cast<int>(m.bones.size());
    texts.push_back({30, "Bone Name: " + bone->name, fg});
    texts.push_back({40, "Parent Name: " + (parentExists ? m.bones[p].name : std::string()), fg});
    texts.push_back({50, "Bone Num: " + std::to_string(m.currentBone), fg});
    texts.push_back({60, "Parent Num: " + std::to_string(p), fg});
    texts.push_back({70, "Rotation: " + formatLabelNumber(bone->angleKeys[m.currentFrame]), fg});
  }
  for (size_t k = 0; k < m.drawOrder.size(); ++k) {
    const int b = m.drawOrder[k];
    if (b < 0 || b >= static_cast<int>(m.bones.size())) continue;
    texts.push_back({90 + 10.0 * k, m.bones[b].name, b == m.currentBone ? 0xFF640000u : 0xFF000000u});
  }
  return texts;
}

// The guide lines, then the bone overlay.
std::vector<ViewShape> viewShapes(const SkeletonModule& m) {
  const double ox = m.originX, oy = m.originY, z = m.zoom;
  std::vector<ViewShape> shapes = {{false, ox - 21 * z, oy + 75.5 * z, ox + 39 * z, oy + 75.5 * z, 0xFFC8C8C8},
                                   {false, ox + 9 * z, oy + 25.5 * z, ox + 9 * z, oy + 75.5 * z, 0xFFC8C8C8}};
  if (!m.showBones) return shapes;
  const int f = m.currentFrame;
  auto vx = [&](const Vec2& p) { return z * p.x + ox; };
  auto vy = [&](const Vec2& p) { return z * p.y + oy; };
  for (int j = 0; j < static_cast<int>(m.bones.size()); ++j) {
    const Bone& bone = m.bones[j];
    if (f >= static_cast<int>(bone.start.size()) || f >= static_cast<int>(bone.end.size())) continue;
    const bool current = j == m.currentBone;
    const uint32_t colour = current ? 0xFF960000 : 0xFFFFFFFF;
    const double radius = current ? 8 : 6;
    const Vec2 s = bone.start[f], e = bone.end[f];
    shapes.push_back({false, vx(s), vy(s), vx(e), vy(e), colour});
    shapes.push_back({true, vx(s), vy(s), radius, 0, colour});
    shapes.push_back({true, vx(e), vy(e), radius, 0, colour});
    if (!current) continue;
    // The motion trail of the end joint, with a ring on every keyed frame.
    const int frames = std::min<int>(frameListSize(bone), static_cast<int>(bone.end.size()));
    for (int i = 0; i < frames; ++i) {
      const bool angleKeyed = bone.angleKeyed[i], offsetKeyed = bone.offsetKeyed[i], lengthKeyed = bone.lengthKeyed[i];
      if (angleKeyed || offsetKeyed || lengthKeyed) {
        const uint32_t ring = lengthKeyed ? 0xFF000096 : offsetKeyed ? 0xFF009600 : 0xFF960000;
        shapes.push_back({true, vx(bone.end[i]), vy(bone.end[i]), 3, 0, ring});
      }
      if (i > 0)
        shapes.push_back({false, vx(bone.end[i - 1]), vy(bone.end[i - 1]), vx(bone.end[i]), vy(bone.end[i]), 0xFF00FF00});
    }
  }
  return shapes;
}

bool tame(double v) { return std::isnan(v) || std::fabs(v) <= kTameCoordinate; }

ViewContent viewContent(SkeletonModule& m, const OverlayWindow& overlay) {
  ViewContent c;
  c.partsInView = m.showSkin && !m.pixelPreview && m.viewPanel->image;
  c.previewShown = m.showSkin && m.pixelPreview;
  c.parts = poseParts(m, c.partsInView);
  c.texts = viewTexts(m);
  c.shapes = viewShapes(m);
  for (const ViewShape& s : c.shapes)
    c.tame = c.tame && tame(s.a) && tame(s.b) && (s.ring || (tame(s.c) && tame(s.d)));
  c.reference = overlay.displayImage;
  c.referenceX = roundToInt(m.previewX * m.previewScale + 320);
  c.referenceY = roundToInt(m.previewY * m.previewScale + 240);
  return c;
}

// Everything the view is drawn from except the pixels of the reference and of the parts.
PanelInputKey viewKey(const SkeletonModule& m, const ViewContent& c) {
  PanelInputKey key;
  addPanelImage(key, *m.viewPanel);
  for (const ViewText& t : c.texts) key.addReal(t.y).addText(t.text).add(t.colour);
  key.addPointer(c.reference);
  if (c.reference) key.add(c.reference->width).add(c.reference->height);
  key.add(c.referenceX).add(c.referenceY).addReal(m.previewScale).add(m.mirrorReference);
  key.add(m.showSkin).add(m.pixelPreview).add(m.simpleRotation).add(m.showBones);
  key.addReal(m.zoom).add(m.originX).add(m.originY).add(static_cast<int64_t>(c.parts.size()));
  for (const ShownPart& p : c.parts) {
    key.add(p.bone).addReal(p.pose.length).addReal(p.pose.angle).addReal(p.pose.start.x).addReal(p.pose.start.y);
    key.addPointer(p.picture);
    if (p.picture) key.add(p.picture->width).add(p.picture->height);
  }
  for (const ViewShape& s : c.shapes) key.add(s.ring).addReal(s.a).addReal(s.b).addReal(s.c).addReal(s.d).add(s.colour);
  key.add(c.tame);
  return key;
}

std::shared_ptr<Image> drawPreview(SkeletonModule& m, const ViewContent& c) {
  std::shared_ptr<Image> preview = sharedImage(createImage(kPreviewSide, kPreviewSide, kKeyColour));
  if (!preview) return nullptr;
  const DamageRect whole{0, 0, kPreviewSide, kPreviewSide};
  for (const ShownPart& p : c.parts) {
    PartPlace place;
    if (placePart(p.pose, 1.0, 60, 44, place)) drawPlacedPart(preview.get(), whole, p.picture, place, m.simpleRotation);
  }
  return preview;
}

// The preview with the parts drawn again inside clip only: what a change of the parts' pixels
// there can change.
std::shared_ptr<Image> redrawPreviewIn(SkeletonModule& m, const ViewContent& c, const Image* kept, DamageRect clip) {
  if (!kept) return drawPreview(m, c);
  std::shared_ptr<Image> preview = sharedImage(copyImage(kept));
  clip = intersect(clip, {0, 0, kPreviewSide, kPreviewSide});
  if (!preview || clip.empty()) return preview;
  Image part = imagePart(*preview, clip);
  fillImage(&part, kKeyColour);
  for (const ShownPart& p : c.parts) {
    PartPlace place;
    if (placePart(p.pose, 1.0, 60, 44, place)) drawPlacedPart(preview.get(), clip, p.picture, place, m.simpleRotation);
  }
  return preview;
}

int32_t previewX(const SkeletonModule& m) { return roundToInt(m.originX + 9 * m.zoom); }
int32_t previewY(const SkeletonModule& m) { return roundToInt(m.originY + 25.5 * m.zoom); }

// The box of the pixels that differ; all of it when the sizes differ.
DamageRect differingPart(const Image& now, const Image* before) {
  const DamageRect whole{0, 0, now.width, now.height};
  if (!before || before->width != now.width || before->height != now.height) return whole;
  DamageRect changed;
  for (int y = 0; y < now.height; ++y) {
    const uint32_t* a = now.row(y);
    const uint32_t* b = before->row(y);
    int x0 = 0, x1 = 0;
    if (!differingSpan(a, b, now.width, x0, x1)) continue;
    changed = unite(changed, {x0, y, x1, y + 1});
  }
  return changed;
}

// On a clip moved to its corner a point is its pixel, rounded as the primitives round it,
// moved alike; on a clip at the corner it is passed as it is.
double moved(double v, int by) {
  if (by == 0 || std::isnan(v)) return v;
  return double(std::llround(v) - by);
}

// A box around the view coordinates given, a few pixels wider than what the primitives'
// rounding can reach; the whole view for a coordinate too far out to trust.
DamageRect aroundPoints(std::initializer_list<double> xs, std::initializer_list<double> ys, double margin,
                        const DamageRect& whole) {
  double x0 = kTameCoordinate, x1 = -kTameCoordinate, y0 = kTameCoordinate, y1 = -kTameCoordinate;
  for (double x : xs) x0 = std::min(x0, x), x1 = std::max(x1, x);
  for (double y : ys) y0 = std::min(y0, y), y1 = std::max(y1, y);
  for (double v : {x0, x1, y0, y1})
    if (!std::isfinite(v) || std::fabs(v) >= kTameCoordinate) return whole;
  return {int(std::floor(x0 - margin)) - 2, int(std::floor(y0 - margin)) - 2, int(std::ceil(x1 + margin)) + 3,
          int(std::ceil(y1 + margin)) + 3};
}

// Draws the view exactly as a whole redraw would, but only inside clip. The panel learns that
// the reference and the clear colour under everything hold no key colour: only where texts,
// parts, the preview and shapes are drawn over them may there be any.
void drawViewIn(SkeletonModule& m, const ViewContent& c, const std::shared_ptr<Image>& preview, const DamageRect& clip) {
  Image* view = m.viewPanel->image;
  KeyFreeNote& note = m.viewPanel->keyFree;
  const DamageRect whole{0, 0, view->width, view->height};
  auto unsure = [&](const DamageRect& r) { note.unsure.add(intersect(r, clip)); };
  Image part = imagePart(*view, clip);
  const int dx = clip.x0, dy = clip.y0;
  // The reference, read as the capture it is, over the clear colour in the same pass.
  const uint32_t clear = kPanelClearColour;
  if (blitFits(view, c.reference))
    scaleBlitClipped(view, clip, c.referenceX, c.referenceY, c.reference, static_cast<float>(m.previewScale),
                     static_cast<float>(m.previewScale), m.mirrorReference != 0, false, true, 255, &clear,
                     SourceReading::AsCapture);
  else
    fillImage(&part, clear);
  for (const ViewText& t : c.texts) {
    drawText(&part, moved(0, dx), moved(t.y, dy), t.text, t.colour);
    unsure(aroundPoints({0.0, 8.0 * double(t.text.size())}, {t.y, t.y + 8}, 1, whole));
  }
  if (c.partsInView) {
    for (const ShownPart& p : c.parts) {
      PartPlace place;
      if (!placePart(p.pose, m.zoom, m.originX, m.originY, place)) continue;
      drawPlacedPart(view, clip, p.picture, place, m.simpleRotation);
      if (p.picture) unsure(placedPartReach(p.picture, place, m.simpleRotation, {0, 0, p.picture->width, p.picture->height}));
    }
  }
  if (c.previewShown && blitFits(view, preview.get()))
    unsure(drawZoomedPreview(m.viewShown.zoomedPreview, view, clip, preview, previewX(m), previewY(m),
                             static_cast<float>(m.zoom)));
  for (const ViewShape& s : c.shapes) {
    if (s.ring) {
      drawEllipse(&part, moved(s.a, dx), moved(s.b, dy), s.c, s.colour);
      unsure(aroundPoints({s.a - s.c, s.a + s.c}, {s.b - s.c, s.b + s.c}, 1, whole));
    } else {
      drawLine(&part, moved(s.a, dx), moved(s.b, dy), moved(s.c, dx), moved(s.d, dy), s.colour);
      unsure(aroundPoints({s.a, s.c}, {s.b, s.d}, 1, whole));
    }
  }
  note.drawn.push_back(clip);
}

uint64_t revisionOf(const SkeletonModule& m, const Image* picture) {
  return m.skin.document ? cellRevision(m.skin.document->changes, picture) : 0;
}

// The pictures on show now, with what changed in them since the view last showed them (the
// whole picture when it is new there), and what the view keeps of them from now on.
struct PictureChange {
  const Image* picture;
  DamageRect changed;
};

std::vector<PictureChange> notePictures(SkeletonModule& m, const ViewContent& c, bool full) {
  std::vector<ShownPartPicture> kept;
  std::vector<PictureChange> changes;
  // Parts are shown, in the view or through the preview: a copy tells where painting changed one.
  const bool keepCopies = c.partsInView || c.previewShown;
  for (const ShownPart& p : c.parts) {
    if (!p.picture) continue;
    bool seen = false;
    for (const ShownPartPicture& k : kept) seen = seen || k.picture == p.picture;
    if (seen) continue;
    ShownPartPicture now{p.picture, revisionOf(m, p.picture), nullptr};
    const ShownPartPicture* before = nullptr;
    for (const ShownPartPicture& k : m.viewShown.pictures)
      if (k.picture == p.picture) before = &k;
    // A picture without a revision is looked at every time.
    const bool same = !full && before && now.revision != 0 && before->revision == now.revision;
    if (same) {
      now.copy = before->copy;
    } else {
      DamageRect changed{0, 0, p.picture->width, p.picture->height};
      if (!full && before && before->copy) changed = differingPart(*p.picture, before->copy.get());
      if (!changed.empty()) changes.push_back({p.picture, changed});
      if (keepCopies) now.copy = (before && before->copy && changed.empty()) ? before->copy : sharedImage(copyImage(p.picture));
    }
    if (!keepCopies) now.copy.reset();
    kept.push_back(std::move(now));
  }
  m.viewShown.pictures = std::move(kept);
  return changes;
}

// The screen learns about a part drawn again. The picture settlePanelDamage compares with is
// then out of date: copying the part into it would cost as much again on every new reference
// picture, so it is dropped, and the next whole redraw shows the whole view.
void markRedrawn(Panel& panel, const DamageRect& clip) {
  markPanelDirty(panel, clip);
  panel.drawnFrom.reset();
}
}  // namespace

std::string formatLabelNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16g", value);
  return buffer;
}

void showSkeletonView(SkeletonModule& m, const OverlayWindow& overlay) {
  Panel& panel = *m.viewPanel;
  // First, whether or not anything is drawn: the pose and the part file names are state.
  const ViewContent c = viewContent(m, overlay);
  Image* view = panel.image;
  if (!view) return;
  SkeletonViewMemory& shown = m.viewShown;
  const DamageRect whole{0, 0, view->width, view->height};
  const bool full = panelInputsChanged(panel, viewKey(m, c)) || !c.tame || !shown.valid;
  const std::vector<PictureChange> changes = notePictures(m, c, full);
  std::shared_ptr<Image> preview = c.previewShown ? shown.preview : nullptr;
  DamageRect clip = full ? whole : DamageRect{};
  if (full && c.previewShown) preview = drawPreview(m, c);
  if (!full) {
    if (overlay.pictureVersion != shown.pictureVersion) clip = shown.reference;
    if (c.previewShown && !changes.empty()) {
      DamageRect reached;
      for (const PictureChange& change : changes)
        for (const ShownPart& p : c.parts) {
          PartPlace place;
          if (p.picture == change.picture && placePart(p.pose, 1.0, 60, 44, place))
            reached = unite(reached, placedPartReach(p.picture, place, m.simpleRotation, change.changed));
        }
      std::shared_ptr<Image> fresh = redrawPreviewIn(m, c, preview.get(), reached);
      if (fresh) {
        const DamageRect changed = differingPart(*fresh, preview.get());
        clip = unite(clip, rotateScaleBlitReach(previewX(m), previewY(m), kPreviewSide, kPreviewSide,
                                                static_cast<float>(m.zoom), static_cast<float>(m.zoom), 0.0f, false,
                                                false, changed));
      }
      preview = std::move(fresh);
    }
    if (c.partsInView) {
      for (const PictureChange& change : changes)
        for (const ShownPart& p : c.parts) {
          PartPlace place;
          if (p.picture == change.picture && placePart(p.pose, m.zoom, m.originX, m.originY, place))
            clip = unite(clip, placedPartReach(p.picture, place, m.simpleRotation, change.changed));
        }
    }
    clip = intersect(clip, whole);
  }
  if (!clip.empty()) drawViewIn(m, c, preview, clip);
  // The enlarged preview is as large as the view: kept only while the preview shows.
  if (!c.previewShown) shown.zoomedPreview = {};
  shown.valid = true;
  shown.pictureVersion = overlay.pictureVersion;
  shown.preview = std::move(preview);
  shown.reference = {};
  if (blitFits(view, c.reference))
    shown.reference = rotateScaleBlitReach(c.referenceX, c.referenceY, c.reference->width, c.reference->height,
                                           static_cast<float>(m.previewScale), static_cast<float>(m.previewScale), 0.0f,
                                           m.mirrorReference != 0, false, {0, 0, c.reference->width, c.reference->height});
  if (full) settlePanelDamage(panel);
  else if (!clip.empty()) markRedrawn(panel, clip);
}
