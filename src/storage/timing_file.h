#pragma once
#include <string>

#include "document/animation_records.h"

// The layers' properties, the frames' durations and the tags, kept beside the project as
// dir/NAME.timing (one of its side files) in the item format:
//   "timing",1                                 what the file is, and its version
//   L                                          then L records: "name",visible,locked,opacity
//   F                                          then F records: the duration in ms (0: default)
//   T                                          then T records: "name",from,to,"direction"
constexpr const char* kTimingSuffix = ".timing";

std::string timingFileText(const AnimationRecords& records);
// The records for a grid of frames x layers: what the file says of them, the defaults for
// what it does not say. False (why says what; `records` then all defaults) when the bytes
// are not such a file. Values out of range are clamped, tags outside the frames dropped.
bool parseTimingFile(const std::string& bytes, int frames, int layers, AnimationRecords& records,
                     std::string* why = nullptr);
