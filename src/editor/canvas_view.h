#pragma once
#include "document/document.h"
#include "overlay/overlay_window.h"
#include "ui/panel.h"

// What the canvas panel shows: the reference picture, and over it the composed view of the
// current frame at the drawing opacity, both magnified by the zoom.

// The reference is twice the document's size, so it is drawn at half the zoom. This one is
// the plain whole-panel drawing by the general blit, the yardstick of redrawCanvasPanel.
void drawReference(const Document& document, Panel& panel, const OverlayWindow& overlay);

// Rebuilds viewImage: blank, the onion skin when asked by the held key or switched on (the
// previous frame's layers as paint while only the key is held; otherwise the document's
// onion range of frames before and after, each further one fainter, and with onionTinted
// the ones before in red and the ones after in blue), the
// current frame's layers from the last to layer 0, the stroke layer (keyed), then the
// selection outline and, when drawn this pass, the selection preview, blended.
// Needs an editable document. Gives the part of viewImage it wrote (the whole when it could
// not tell).
DamageRect composeView(Document& document, bool onionSkin, bool previewDrawn);
// The same, one graphics-layer blit per step; any cell size is accepted.
void composeViewByBlits(Document& document, bool onionSkin);

void drawView(const Document& document, Panel& panel);

// Brings the canvas panel's image up to date, as clearing it, drawReference and (when
// viewShown) drawView would leave it, but redrawing only what changed: nothing when its
// inputs are the same, the part under the changed view pixels when only those changed.
// Marks what it redrew on the panel. viewWritten, when given, holds every view pixel written
// since the last call (what composeView gave); otherwise the whole view is compared.
void redrawCanvasPanel(const Document& document, Panel& panel, const OverlayWindow& overlay, bool viewShown,
                       const DamageRect* viewWritten = nullptr);
