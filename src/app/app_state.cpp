/*
 * Releases the main program's state in a fixed order, before the members' own destructors run.
 */
#include "app/app_state.h"

#include "platform/screen.h"
#include "skeleton/skeleton_module.h"

// The screen outlives this object, so its callback is cleared before anything is released.
RotopixState::~RotopixState() {
  screen().beforeDrawingOutside = nullptr;
  releaseSkeletonModule(skeleton);
  document.canvasPanel = nullptr;  // the panel goes first
  releasePanels(panels);
  releaseGui(colourSet);
  releaseGui(toolsSet);
  projectName.clear();
  destroyDocument(document);
  releaseOverlay(overlay);
  releaseInputState(input);
}
