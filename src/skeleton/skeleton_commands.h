#pragma once
#include <cstdint>
#include <string>
#include "platform/input_state.h"
#include "skeleton/skeleton_module.h"

// The "edit" buttons' commands and the copy and paste keys, run at the end of the pass in this
// order. `button` is the index processGui reported, or -1.
void runEditCommands(SkeletonModule& m, const InputState& input, int32_t button);

void commandSaveSkeleton(SkeletonModule& m, const InputState& input);
void commandFrameCount(SkeletonModule& m, const InputState& input);
void commandAddBone(SkeletonModule& m, const InputState& input);
void deleteCurrentBone(SkeletonModule& m);
void commandLoadSkeleton(SkeletonModule& m, const InputState& input);
void commandLoadAnimation(SkeletonModule& m, const InputState& input);
void commandSaveAnimation(SkeletonModule& m, const InputState& input);
void commandLoadSkin(SkeletonModule& m, const InputState& input);
void commandSaveSkin(SkeletonModule& m, const InputState& input);

// The steps behind the commands, without their questions.
void setAnimationLength(SkeletonModule& m, int32_t lastFrame);
void addBone(SkeletonModule& m, const std::string& answer);
void switchSkeleton(SkeletonModule& m, const std::string& name);
void switchAnimation(SkeletonModule& m, const std::string& name);
void switchSkin(SkeletonModule& m, const std::string& name);
void drawLater(SkeletonModule& m);    // one place later in the draw order: above one more bone
void drawEarlier(SkeletonModule& m);
void keyAngle(SkeletonModule& m);
void unkeyAngle(SkeletonModule& m);   // the first and last frames keep their keys
void copyPose(SkeletonModule& m);
void pastePose(SkeletonModule& m);    // the stored keys of the copied frame, by the paste check boxes
