#pragma once
#include "document/document.h"
#include "platform/damage.h"

// The part of the view image that composing it again can change, from what it was last
// composed from: the cells of the frames on show and their revisions, the strokes committed
// since, where the stroke layer and the selection preview have pixels now and had them then.
// The whole view when that cannot be told (a cell without a revision, an edit other than a
// stroke, new working Images, a new outline). Remembers this composition as the last one.
// Needs an editable document.
DamageRect viewPartToCompose(Document& document, bool onionSkin, bool previewDrawn);
// The next composition is of the whole view (something else drew on it).
void forgetComposedView(Document& document);
// The view was composed again in `part`: the box of its shown pixels takes in what shows there
// now (the whole view's box when the last one is not known or `part` is the whole view).
void noteViewComposed(Document& document, const DamageRect& part);
// A box holding every view pixel of alpha above 0; the whole view when that is not known.
DamageRect viewShownBox(const Document& document);

// Fill strokeLayer with the key colour and selectionPreview with the blank pixel, as a fill of
// the whole Image would leave them, writing only where they were drawn on since they were
// last composed into the view (the whole Image when that is not known).
void clearStrokeLayer(Document& document);
void clearSelectionPreview(Document& document);
