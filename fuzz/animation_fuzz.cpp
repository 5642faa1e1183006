// The animation loader on any file, over the shipped skeleton's bones: a refused file leaves
// the bones and frame count as they were; a loaded one keys every frame of every bone, and
// the pose evaluates to finite joints.
#include <cmath>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_support.h"
#include "skeleton/animation_files.h"
#include "skeleton/pose.h"
#include "skeleton/skeleton_files.h"
#include "skeleton/skeleton_module.h"

namespace {
// Both are set up on the first input and reused for all later ones; a null shippedBones means that
// has not happened yet.
fuzz::Sandbox* sandbox = nullptr;
std::vector<Bone>* shippedBones = nullptr;

void loadShippedBones() {
  sandbox = new fuzz::Sandbox;
  std::filesystem::copy_file(std::string(ROTOPIX_SOURCE_DIR) + "/data/human/human.skel",
                             sandbox->path("human.skel"));
  // The text must be in memory before clear() deletes the copy; write() then puts it back under
  // human/, creating that folder.
  std::ifstream in(sandbox->path("human.skel"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sandbox->clear();
  sandbox->write("human/human.skel", text);
  SkeletonModule module;
  initSkeletonModule(module);
  {
    // The skeleton is looked up relative to the working directory, so the sandbox is entered for
    // this block only.
    fuzz::CurrentFolder inside(sandbox->root());
    if (!loadSkeleton(module)) fuzz::fail("cannot load the shipped skeleton");
  }
  // Copied out before the module that holds the bones is released.
  shippedBones = new std::vector<Bone>(module.bones);
  releaseSkeletonModule(module);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!shippedBones) loadShippedBones();
  // Overwrites the previous input's file. The sandbox is not cleared here, so human.skel stays
  // beside it.
  sandbox->write("human/animations/a", std::string_view(reinterpret_cast<const char*>(data), size));
  // A fresh copy for each input, so keys loaded from one file cannot reach the next.
  std::vector<Bone> bones = *shippedBones;
  int32_t lastFrame = 0;
  std::string message;
  bool loaded;
  {
    fuzz::CurrentFolder inside(sandbox->root());
    loaded = loadAnimation("a", "human", bones, lastFrame, message);
  }
  // Holds for both outcomes: a success has to leave a message too.
  fuzz::check(!message.empty(), "a load said nothing");
  if (!loaded) {
    // lastFrame went in as 0, so any other value means the refused load wrote to it.
    fuzz::check(lastFrame == 0 && bones.size() == shippedBones->size(), "a refused animation changed the bones");
    for (size_t b = 0; b < bones.size(); ++b)
      fuzz::check(frameListSize(bones[b]) == frameListSize((*shippedBones)[b]), "a refused animation changed keys");
    return 0;
  }
  // lastFrame is an index, so each list needs one entry more: a lastFrame of 0 means lists of one.
  fuzz::check(lastFrame >= 0 && lastFrame < kMaxAnimationFrames, "a loaded animation has a bad frame count");
  for (const Bone& bone : bones)
    fuzz::check(frameListSize(bone) == lastFrame + 1 && bone.angleKeyed.size() == size_t(lastFrame) + 1 &&
                    bone.offsetKeyed.size() == size_t(lastFrame) + 1 && bone.lengthKeyed.size() == size_t(lastFrame) + 1,
                "a loaded bone's lists do not cover the frames");
  // Has to run before the joints of each frame are read below.
  evaluateSkeleton(bones);
  for (const Bone& bone : bones)
    for (int f = 0; f <= lastFrame; ++f)
      fuzz::check(std::isfinite(bone.start[f].x) && std::isfinite(bone.start[f].y) && std::isfinite(bone.end[f].x) &&
                      std::isfinite(bone.end[f].y),
                  "a pose evaluated to a joint that is not finite");
  return 0;
}
