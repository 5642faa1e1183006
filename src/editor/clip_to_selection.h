#pragma once
#include "document/document.h"

// Turns every pixel of a document-sized image that lies outside the selection into the key
// colour, so keyed copies skip it.
void clipToSelection(const Document& document, Image* image);

// Clips the stroke layer to the selection and copies it into the current cell, skipping
// key-coloured pixels; blank stroke pixels therefore erase. Needs an editable document.
void commitStroke(Document& document);
