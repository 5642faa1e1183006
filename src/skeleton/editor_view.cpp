#include "skeleton/editor_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#include "platform/draw.h"
#include "raster/rotate_scale_blit.h"
#include "skeleton/bone_drawing.h"
#include "skeleton/editor_widgets.h"
#include "skeleton/pose.h"

namespace {
constexpr int kPreviewSide = 140;

bool blitFits(const Image* target, const Image* source) {
  return target && source && target->width >= 4 && target->height >= 4 && source->width >= 2 && source->height >= 2;
}

int32_t roundToInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::fmax(-1e9, std::fmin(1e9, std::nearbyint(v))));
}
}  // namespace

std::string formatLabelNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16g", value);
  return buffer;
}

void drawReference(SkeletonModule& m, const OverlayWindow& overlay) {
  Image* view = m.viewPanel->image;
  if (!view) return;
  // The cleared view with the reference on it is kept, and drawn again only when the picture
  // or where it lies changed: copying it is far cheaper than the magnified blit.
  std::vector<int64_t> key = {int64_t(reinterpret_cast<intptr_t>(view)), view->width, view->height,
                              int64_t(reinterpret_cast<intptr_t>(overlay.displayImage)),
                              int64_t(overlay.pictureVersion), m.previewX, m.previewY, m.mirrorReference};
  int64_t scaleBits = 0;
  std::memcpy(&scaleBits, &m.previewScale, sizeof scaleBits);
  key.push_back(scaleBits);
  Image* kept = m.viewBackground.get();
  if (!kept || key != m.viewBackgroundKey) {
    if (!kept || kept->width != view->width || kept->height != view->height) {
      m.viewBackground = sharedImage(createImage(view->width, view->height));
      kept = m.viewBackground.get();
    }
    if (!kept) {
      m.viewBackgroundKey.clear();
      fillImage(view, kPanelClearColour);
      if (blitFits(view, overlay.displayImage))
        rotateScaleBlit(view, roundToInt(m.previewX * m.previewScale + 320), roundToInt(m.previewY * m.previewScale + 240),
                        overlay.displayImage, static_cast<float>(m.previewScale), static_cast<float>(m.previewScale),
                        0.0f, m.mirrorReference != 0, false, true, 255);
      markPanelDirty(*m.viewPanel);
      return;
    }
    fillImage(kept, kPanelClearColour);
    if (blitFits(kept, overlay.displayImage))
      rotateScaleBlit(kept, roundToInt(m.previewX * m.previewScale + 320), roundToInt(m.previewY * m.previewScale + 240),
                      overlay.displayImage, static_cast<float>(m.previewScale), static_cast<float>(m.previewScale), 0.0f,
                      m.mirrorReference != 0, false, true, 255);
    m.viewBackgroundKey = std::move(key);
  }
  for (int y = 0; y < view->height; ++y) std::memcpy(view->row(y), kept->row(y), size_t(view->width) * 4);
  markPanelDirty(*m.viewPanel);
}

void drawLabels(SkeletonModule& m) {
  Image* view = m.viewPanel->image;
  if (!view) return;
  drawText(view, 0, 0, "Playing Speed: " + std::to_string(m.playDelay));
  drawText(view, 0, 10, "Zoom: " + formatLabelNumber(m.zoom));
  // The one free row tells what the last load, save or command had to say.
  if (!m.message.empty()) drawText(view, 0, 20, m.message);
  const Bone* bone = currentBone(m);
  if (!bone) return;
  const int p = bone->parentIndex;
  const bool parentExists = p >= 0 && p < static_cast<int>(m.bones.size());
  drawText(view, 0, 30, "Bone Name: " + bone->name);
  drawText(view, 0, 40, "Parent Name: " + (parentExists ? m.bones[p].name : std::string()));
  drawText(view, 0, 50, "Bone Num: " + std::to_string(m.currentBone));
  drawText(view, 0, 60, "Parent Num: " + std::to_string(p));
  drawText(view, 0, 70, "Rotation: " + formatLabelNumber(bone->angleKeys[m.currentFrame]));
}

void drawBoneList(SkeletonModule& m) {
  Image* view = m.viewPanel->image;
  if (!view) return;
  for (size_t k = 0; k < m.drawOrder.size(); ++k) {
    const int b = m.drawOrder[k];
    if (b < 0 || b >= static_cast<int>(m.bones.size())) continue;
    drawText(view, 0, 90 + 10.0 * k, m.bones[b].name, b == m.currentBone ? 0xFF640000 : 0xFF000000);
  }
}

void drawParts(SkeletonModule& m) {
  Image* view = m.viewPanel->image;
  Image* preview = createImage(kPreviewSide, kPreviewSide, kKeyColour);
  const bool inView = m.showSkin && !m.pixelPreview;
  for (size_t k = 0; k < m.drawOrder.size(); ++k) {
    // Evaluating again after the second time changes nothing: the offset fed back has settled.
    if (k < 2) evaluateSkeleton(m.bones);
    const int b = m.drawOrder[k];
    if (inView && view) drawBonePart(view, m.skin, m.bones, b, m.currentFrame, m.zoom, m.originX, m.originY, m.simpleRotation);
    if (preview) drawBonePart(preview, m.skin, m.bones, b, m.currentFrame, 1.0, 60, 44, m.simpleRotation);
  }
  if (m.pixelPreview && m.showSkin && blitFits(view, preview))
    rotateScaleBlit(view, roundToInt(m.originX + 9 * m.zoom), roundToInt(m.originY + 25.5 * m.zoom), preview,
                    static_cast<float>(m.zoom), static_cast<float>(m.zoom), 0.0f, false, false, true, 255);
  if (view) {
    const double ox = m.originX, oy = m.originY, z = m.zoom;
    drawLine(view, ox - 21 * z, oy + 75.5 * z, ox + 39 * z, oy + 75.5 * z, 0xFFC8C8C8);
    drawLine(view, ox + 9 * z, oy + 25.5 * z, ox + 9 * z, oy + 75.5 * z, 0xFFC8C8C8);
  }
  destroyImage(preview);
}

void drawBoneOverlay(SkeletonModule& m) {
  Image* view = m.viewPanel->image;
  if (!view || !m.showBones) return;
  const int f = m.currentFrame;
  auto vx = [&](const Vec2& p) { return m.zoom * p.x + m.originX; };
  auto vy = [&](const Vec2& p) { return m.zoom * p.y + m.originY; };
  for (int j = 0; j < static_cast<int>(m.bones.size()); ++j) {
    const Bone& bone = m.bones[j];
    if (f >= static_cast<int>(bone.start.size()) || f >= static_cast<int>(bone.end.size())) continue;
    const bool current = j == m.currentBone;
    const uint32_t colour = current ? 0xFF960000 : 0xFFFFFFFF;
    const double radius = current ? 8 : 6;
    drawLine(view, vx(bone.start[f]), vy(bone.start[f]), vx(bone.end[f]), vy(bone.end[f]), colour);
    drawEllipse(view, vx(bone.start[f]), vy(bone.start[f]), radius, colour);
    drawEllipse(view, vx(bone.end[f]), vy(bone.end[f]), radius, colour);
    if (!current) continue;
    // The motion trail of the end joint, with a ring on every keyed frame.
    const int frames = std::min<int>(frameListSize(bone), static_cast<int>(bone.end.size()));
    for (int i = 0; i < frames; ++i) {
      const bool angleKeyed = bone.angleKeyed[i], offsetKeyed = bone.offsetKeyed[i], lengthKeyed = bone.lengthKeyed[i];
      if (angleKeyed || offsetKeyed || lengthKeyed) {
        const uint32_t ring = lengthKeyed ? 0xFF000096 : offsetKeyed ? 0xFF009600 : 0xFF960000;
        drawEllipse(view, vx(bone.end[i]), vy(bone.end[i]), 3, ring);
      }
      if (i > 0) drawLine(view, vx(bone.end[i - 1]), vy(bone.end[i - 1]), vx(bone.end[i]), vy(bone.end[i]), 0xFF00FF00);
    }
  }
}
