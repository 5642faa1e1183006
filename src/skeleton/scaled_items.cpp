/*
 * Converts model values and key flags to and from their stored text form. Numbers are bounded in
 * both directions, but differently: writing clamps to the limit, while reading replaces an
 * excessive value with 0.
 */
#include "skeleton/scaled_items.h"

#include <cmath>
#include <cstdlib>
#include "skeleton/bone.h"
#include "skeleton/safe_names.h"

int64_t toScaled(double value) {
  if (!std::isfinite(value)) return 0;
  const double limit = kMaxModelValue * 100;
  // Clamping comes before the cast, which is undefined for values outside int64_t. For example,
  // 0.125 becomes 12.5 and is stored as 12.
  return static_cast<int64_t>(std::nearbyint(std::fmax(-limit, std::fmin(limit, value * 100))));
}

double readScaledItem(ItemReader& reader) {
  const double value = readNumberItem(reader) / 100;
  if (!std::isfinite(value) || std::fabs(value) > kMaxModelValue) return 0;
  return value;
}

uint8_t readFlagItem(ItemReader& reader) {
  std::string text = readTextItem(reader);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  if (sameIgnoringCase(text, "false")) return 0;
  if (sameIgnoringCase(text, "true")) return 1;
  // Text that does not start with a number, including an empty item, yields 0 and so means
  // unkeyed.
  return std::strtod(text.c_str(), nullptr) != 0 ? 1 : 0;
}

void writeFlagItem(ItemWriter& writer, uint8_t flag) {
  // A bare word like the numbers beside it: flags are not text items.
  if (writer.recordOpen) writer.out += ',';
  writer.recordOpen = true;
  writer.out += flag ? "true" : "false";
}
