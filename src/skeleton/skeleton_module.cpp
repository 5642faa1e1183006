/*
 * Starts and ends the module's state; initialising overwrites without freeing skin pictures, so a
 * used module must be released first.
 */
#include "skeleton/skeleton_module.h"

void initSkeletonModule(SkeletonModule& module) { module = SkeletonModule{}; }

void releaseSkeletonModule(SkeletonModule& module) {
  releaseGui(module.edit);
  module.viewShown = {};
  module.clipboard.clear();
  module.bones.clear();
  module.drawOrder.clear();
  releaseSkin(module.skin);
  module.skeletonName.clear();
  module.skinName.clear();
  module.animationName.clear();
}
