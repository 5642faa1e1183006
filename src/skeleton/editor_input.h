#pragma once
#include <string>
#include "skeleton/skeleton_module.h"

// The skeleton pass's mouse and key steps, in the order the pass runs them.
void aimCurrentBone(SkeletonModule& m);   // right button: the bone points at the mouse
void pickBone(SkeletonModule& m);         // left release on a joint; stacked joints take turns
void followFolderChoice(SkeletonModule& m);
void zoomKeys(SkeletonModule& m, const std::string& key);
void readCheckBoxes(SkeletonModule& m);
void angleKeys(SkeletonModule& m, const std::string& key);
void lengthKeys(SkeletonModule& m, const std::string& key);
void turnWholeAnimation(SkeletonModule& m, const std::string& key);
void scrollView(SkeletonModule& m);       // held arrow keys, whichever panel is in front
void moveReference(SkeletonModule& m);    // middle button drags the reference picture
void referenceScaleKeys(SkeletonModule& m, const std::string& key);
void resetViewKey(SkeletonModule& m, const std::string& key);
void offsetKeys(SkeletonModule& m, const std::string& key);
