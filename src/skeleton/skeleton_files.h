#pragma once
#include "skeleton/skeleton_module.h"

// K/K.skel with K = skeletonName: bones with their frame-0 keys, and the draw order.
// A load replaces the bones (each keyed with its rest values over the current frames) and the
// draw order; a missing or empty file changes nothing. Both put their news in module.message.
bool loadSkeleton(SkeletonModule& module);
// Creates K when missing.
bool saveSkeleton(SkeletonModule& module);

// The draw order made whole: bad and repeated entries are dropped, missing bones go on top.
// True when it had to change.
bool repairDrawOrder(std::vector<int32_t>& drawOrder, int boneCount);
