#pragma once
#include <string>
#include <vector>
#include "skeleton/bone.h"

// K/animations/<name>: lastFrame, then every bone's angle, offset and length keys with their
// keyed flags for every frame. A file that is missing or asks for an absurd number of frames
// leaves the bones and lastFrame as they were. Both put their news in `message`.
bool loadAnimation(const std::string& fileName, const std::string& skeletonName, std::vector<Bone>& bones,
                   int32_t& lastFrame, std::string& message);
// Creates K/animations (and a sub-folder the name asks for) when missing.
bool saveAnimation(const std::string& fileName, const std::string& skeletonName, const std::vector<Bone>& bones,
                   int32_t lastFrame, std::string& message);
std::string animationPath(const std::string& skeletonName, const std::string& fileName);
