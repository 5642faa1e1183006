/*
 * Builds the texts of the title strips from the document and the values passed in, changing
 * neither. canvasStatusText appends its parts in a fixed order and takes the tool and zoom wording
 * from toolName and zoomText. Optional parts bring their own leading separator, so one left out
 * leaves no gap. Frames and layers are counted from 0 in the data and from 1 in the text.
 */
#include "app/status_line.h"

#include <cmath>
#include <cstdio>

#include "editor/tool_table.h"

std::string toolName(const Document& d) {
  const ToolTraits& tool = toolTraits(d.tool);
  std::string name = tool.describe ? tool.describe(d) : std::string(tool.name);
  // A tool without a name is shown by its number, such as "tool 7".
  if (name.empty()) name = "tool " + std::to_string(d.tool);
  if (tool.sized) {
    name += ' ';
    name += std::to_string(tipSize(d, d.tool));
    if (tipSquare(d, d.tool)) name += " square";
  }
  return name;
}

std::string zoomText(float zoom) {
  if (!std::isfinite(zoom)) return "?";
  char buffer[32];
  // Zoom steps are fifths and halves kept in single precision: two decimals show them exactly.
  std::snprintf(buffer, sizeof buffer, "%.2f", double(zoom));
  // The format always writes two decimals, so stripping zeros stops at the point at the latest:
  // 1.20 gives "1.2", and 10.00 gives "10." and then "10", not "1".
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative zoom prints as "-0.00" and is stripped to "-0".
  return text == "-0" ? "0" : text;
}

std::string skeletonViewStatus(int32_t boneIndex, const std::string& boneName, int32_t frame, int32_t frames) {
  return "bone " + std::to_string(boneIndex) + " " + boneName + "  frame " + std::to_string(frame + 1) + "/" +
         std::to_string(frames);
}

std::string skeletonTimelineStatus(int32_t frame, int32_t frames, bool playing, int32_t playDelay) {
  std::string text = "frame " + std::to_string(frame + 1) + "/" + std::to_string(frames);
  text += playing ? "  playing, delay " : "  delay ";
  return text + std::to_string(playDelay);
}

std::string canvasStatusText(const Document& d, const CanvasStatus& s) {
  if (!s.notice.empty()) return s.notice;
  std::string text = s.projectName.empty() ? "untitled" : s.projectName;
  if (s.unsaved) text += "*";
  const int frames = frameCount(d), layers = layerCount(d);
  text += "  frame " + std::to_string(d.currentFrame + 1) + "/" + std::to_string(frames);
  if (!s.reference.empty()) text += "  " + s.reference;
  const Frame& frame = frameAt(d.records, d.currentFrame);
  // A frame whose duration is 0 gets no time in the text.
  if (frame.durationMs > 0) text.append(" ").append(std::to_string(frame.durationMs)).append(" ms");
  text += "  layer " + std::to_string(d.currentLayer + 1) + "/" + std::to_string(layers);
  const Layer& layer = layerAt(d.records, d.currentLayer);
  if (!layer.name.empty()) text.append(" ").append(layer.name);
  if (!layer.visible) text += ", hidden";
  if (layer.locked) text += ", locked";
  // 255 is full opacity and goes unmentioned; 128 adds ", at 128".
  if (layer.opacity != 255) text.append(", at ").append(std::to_string(layer.opacity));
  // While playing, the rate takes the place of the tool's name.
  if (s.playingRate > 0) {
    text += "  playing " + std::to_string(s.playingRate) + " fps";
  } else {
    text += "  " + toolName(d);
  }
  text += "  zoom " + zoomText(d.zoom);
  if (d.pixelGrid) text += "  grid";
  text += "  opacity " + std::to_string(d.drawingAlpha);
  if (s.onionRange > 0) {
    text += "  onion ";
    text += std::to_string(s.onionRange);
    if (s.onionTinted) text += " tinted";
  } else if (s.onionTinted) {
    // The tint setting is shown even while the range is 0.
    text += "  onion tinted";
  }
  if (s.selectionEmpty) text += "  nothing selected: Ctrl+D";
  // An empty pixel picked is transparent white: the pencil would then draw nothing visible.
  if ((d.primaryColor >> 24) == 0) text += "  drawing colour transparent";
  return text;
}
