#pragma once
#include <cstdint>
#include <string>
#include "document/document.h"

// What the canvas panel's title strip tells the artist: where they are and what the next
// stroke will do.
struct CanvasStatus {
  std::string projectName;    // empty before the project has a name
  bool unsaved = false;       // changed since it was last saved or loaded
  bool selectionEmpty = false;
  bool onionTinted = false;
  int32_t onionRange = 0;     // frames on each side while the onion skin is switched on, else 0
  int32_t playingRate = 0;    // frames per second while playing, else 0
  std::string notice;         // a passing message shown instead, such as a save's
  std::string reference;      // what the reference shows ("clip frame 123  4.920 s"), or empty
};

// "walk*  frame 3/8  layer 1/2  pencil  zoom 2  opacity 255", frames and layers counted from 1;
// the reference's state follows the frame.
std::string canvasStatusText(const Document& document, const CanvasStatus& status);
// The skeleton view's strip: "bone 2 arm  frame 3/40"; the timeline's: "frame 3/40  playing".
std::string skeletonViewStatus(int32_t boneIndex, const std::string& boneName, int32_t frame, int32_t frames);
std::string skeletonTimelineStatus(int32_t frame, int32_t frames, bool playing, int32_t playDelay);
// The tool as the status line names it: the select tool with its mode, a tool with a tip with
// its size, and "square" for a square tip ("brush 11", "pencil 3 square").
std::string toolName(const Document& document);
// A zoom as short text: "2", "1.2", "0.25".
std::string zoomText(float zoom);
