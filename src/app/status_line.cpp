/*
 * Turns state into the text of the title strips and changes nothing itself. canvasStatusText joins
 * the parts in a fixed order, taking the tool from toolName and the zoom from zoomText. Frame and
 * layer indexes count from 0 and are raised by one for display.
 */
#include "app/status_line.h"

#include <cmath>
#include <cstdio>

std::string toolName(int32_t tool, int32_t selectMode) {
  switch (tool) {
    case Pencil: return "pencil";
    case Fill: return "fill";
    case Eraser: return "eraser";
    case Picker: return "picker";
    case Line: return "line";
    case Circle: return "circle";
    case Recolor: return "recolour";
    case Brush: return "brush";
    case Move: return "move";
    case Ellipse: return "ellipse";
    case Select:
      switch (selectMode) {
        case SelectRectangle: return "select rectangle";
        case SelectDisc: return "select disc";
        case SelectRegion: return "select region";
        case SelectSameColor: return "select colour";
        default: return "select";
      }
    // A tool without a name here still shows its number, so the strip never has a gap.
    default: return "tool " + std::to_string(tool);
  }
}

std::string zoomText(float zoom) {
  // Infinity and NaN have no digits to trim, so they are shown as a question mark.
  if (!std::isfinite(zoom)) return "?";
  char buffer[32];
  // Zoom steps are fifths and halves kept in single precision: two decimals show them exactly.
  std::snprintf(buffer, sizeof buffer, "%.2f", double(zoom));
  // The decimal point stops the trimming, so 10.00 becomes "10." and then "10", not "1"; 1.20
  // becomes "1.2".
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative zoom such as -0.001 prints as -0.00 and is trimmed to "-0", which is shown
  // without its sign.
  return text == "-0" ? "0" : text;
}

std::string skeletonViewStatus(int32_t boneIndex, const std::string& boneName, int32_t frame, int32_t frames) {
  // The bone index is shown as it is, unlike the frame: bone 2 at frame index 2 of 40 reads "bone
  // 2" and "frame 3/40".
  return "bone " + std::to_string(boneIndex) + " " + boneName + "  frame " + std::to_string(frame + 1) + "/" +
         std::to_string(frames);
}

std::string skeletonTimelineStatus(int32_t frame, int32_t frames, bool playing, int32_t playDelay) {
  std::string text = "frame " + std::to_string(frame + 1) + "/" + std::to_string(frames);
  text += playing ? "  playing, delay " : "  delay ";
  return text + std::to_string(playDelay);
}

std::string canvasStatusText(const Document& d, const CanvasStatus& s) {
  // A notice replaces the whole status, the unsaved star included.
  if (!s.notice.empty()) return s.notice;
  std::string text = s.projectName.empty() ? "untitled" : s.projectName;
  if (s.unsaved) text += "*";
  const int frames = frameCount(d), layers = layerCount(d);
  text += "  frame " + std::to_string(d.currentFrame + 1) + "/" + std::to_string(frames);
  text += "  layer " + std::to_string(d.currentLayer + 1) + "/" + std::to_string(layers);
  // While playing, the rate takes the tool's place.
  if (s.playingRate > 0) {
    text += "  playing " + std::to_string(s.playingRate) + " fps";
  } else {
    text += "  " + toolName(d.tool, d.selectMode);
  }
  text += "  zoom " + zoomText(d.zoom);
  text += "  opacity " + std::to_string(d.drawingAlpha);
  if (s.onionTinted) text += "  onion tinted";
  if (s.selectionEmpty) text += "  nothing selected: Ctrl+D";
  return text;
}
