#pragma once
#include <cstdint>
#include <string>
#include "storage/text_items.h"

// Lengths, angles and offsets are stored as integers of hundredths, halves to even.
int64_t toScaled(double value);
// A stored hundredths value back as a model value; nonsense (not finite, absurdly large) reads as 0.
double readScaledItem(ItemReader& reader);
// "false" / "true" in any letter case, else keyed when the item's number is not 0.
uint8_t readFlagItem(ItemReader& reader);
void writeFlagItem(ItemWriter& writer, uint8_t flag);
