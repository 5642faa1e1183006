#include "skeleton/skeleton_module.h"

// Placeholder until the skeletal animator is built: the module holds nothing yet.
struct SkeletonModule {};

SkeletonModule* initSkeletonModule() { return new SkeletonModule; }
void releaseSkeletonModule(SkeletonModule* module) { delete module; }
void skeletonSetup(SkeletonModule&, Document&, Panel&, Panel&) {}
void skeletonPass(SkeletonModule&, InputState&, OverlayWindow&) {}
