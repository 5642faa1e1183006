#pragma once
#include <cstdint>
#include "document/document.h"
#include "overlay/overlay_window.h"
#include "platform/input_state.h"
#include "ui/panel.h"

// What the canvas sees of the mouse during one editCanvas call, shared by its steps.
struct CanvasPass {
  Document* document = nullptr;
  Panel* panel = nullptr;
  const OverlayWindow* overlay = nullptr;
  int32_t pixelX = 0, pixelY = 0;          // document pixel under the mouse
  int32_t fromPixelX = 0, fromPixelY = 0;  // under the position before the latest move or press
  bool ignoresMouse = false;  // CanvasMouse::Ignored: no tool acts and no preview follows the mouse
  bool active = false;        // the mouse is inside the canvas panel, which is neither moved nor resized
  bool mapped = false;        // the zoom maps the mouse onto document pixels at all
  bool editable = false;      // the current cell and the working Images are usable
  bool previewDrawn = false;  // something was drawn on selectionPreview this pass

  const MouseState& mouse() const { return panel->mouse; }
  // The tools act only on a pixel the mouse really stands on.
  bool toolsAct() const { return active && mapped && editable; }
};

// Copies the input's mouse into the canvas panel in panel-local coordinates and maps it.
void readCanvasMouse(CanvasPass& pass, const InputState& input);

// True when every working Image and the current cell exist at the document's size.
bool documentEditable(Document& document);
