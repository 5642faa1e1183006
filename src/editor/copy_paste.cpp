/*
 * Copies selected pixels between the current cell and the clipboard image, recording only pastes
 * in the history.
 */
#include "editor/copy_paste.h"

#include "editor/clip_to_selection.h"
#include "editor/history.h"
#include "platform/draw.h"

namespace {
// Control characters number the alphabet: C is 3, V is 22.
const std::string kCtrlC(1, char(3));
const std::string kCtrlV(1, char(22));
}  // namespace

void copySelection(Document& d) {
  blitCopy(d.clipboard, currentCell(d), 0, 0);
  clipToSelection(d, d.clipboard);
}

void pasteClipboard(Document& d) {
  blitKeyed(editedCell(d), d.clipboard, 0, 0);
  recordHistory(d);
}

void handleCopyPasteKeys(Document& d, const std::string& key) {
  if (key == kCtrlC) copySelection(d);
  else if (key == kCtrlV) pasteClipboard(d);
}
