#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "editor/canvas_pass.h"

// Every tool is one row of traits: what it does at each step of the canvas pass, the key
// that picks it, whether its strokes reach the cell and are recorded, and its tip. A step the
// tool has nothing to do at is left empty. Each row lives in the tool's own file.

using ToolStep = void (*)(CanvasPass&);

struct ToolTraits {
  Tool tool = Pencil;
  const char* name = "";  // as the status strip names it
  char key = 0;           // the canvas key that picks it
  bool keyEndsGesture = false;  // its key abandons a two-point gesture half made with any tool
  bool tintedOutline = false;   // the selection's border is shown tinted while it is chosen
  // A release of the left or right button records a history snapshot.
  bool recordsHistory = false;
  // The stroke layer reaches the cell on every pass while the left button is held, and with
  // the moves that came in the pass of its release.
  bool commitsWhileHeld = false;
  // Its tip has a size ("{" "}") and a round or square shape; the default size.
  bool sized = false;
  int32_t defaultSize = 1;

  ToolStep settle = nullptr;       // before its other steps in a pass
  ToolStep eventStroke = nullptr;  // at each mouse event while the left button is held
  ToolStep heldStep = nullptr;     // once a pass while the left button is held, before the commit
  // A two-point gesture: the press keeps the anchor, each pass draws the preview, the release
  // commits the preview. lift runs after the anchor is kept, drop before the commit.
  bool twoPoint = false;
  ToolStep preview = nullptr;
  ToolStep lift = nullptr;
  ToolStep drop = nullptr;
  ToolStep keyStep = nullptr;      // its keys, while the canvas is active (the move's arrows)
  ToolStep lateStep = nullptr;     // after the history step (the select tool's own drag)
  ToolStep cursor = nullptr;       // drawn over the view while the mouse is on the canvas, never committed
  // Chosen again by its key while it is the tool (the select tool's next mode).
  void (*chosenAgain)(Document&) = nullptr;
  // The status strip's name when it depends on the tool's state (the select mode).
  std::string (*describe)(const Document&) = nullptr;
};

// Every tool, in tool-number order.
std::span<const ToolTraits* const> allTools();
// The row of a tool number; an unknown number gets a row that does nothing.
const ToolTraits& toolTraits(int32_t tool);
// The row of the tool its key picks, or null.
const ToolTraits* toolForKey(char key);

// The tip the document's current settings give the tool.
int32_t tipSize(const Document& document, int32_t tool);
bool tipSquare(const Document& document, int32_t tool);
