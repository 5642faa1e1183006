// The skeleton loader on any file, followed by what the editor does next with the bones:
// pose evaluation over every frame and drawing each bone's part with both rotators.
//
// Input: one byte giving the animation's last frame (0 to 15), then the .skel file.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "platform/draw.h"
#include "skeleton/bone_drawing.h"
#include "skeleton/pose.h"
#include "skeleton/skeleton_files.h"
#include "skeleton/skeleton_module.h"

namespace {
fuzz::Sandbox* sandbox = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!sandbox) sandbox = new fuzz::Sandbox;
  if (size < 1) return 0;
  sandbox->clear();
  sandbox->write("k/k.skel", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  SkeletonModule module;
  initSkeletonModule(module);
  module.skeletonName = "k";
  module.lastFrame = data[0] % 16;
  bool loaded;
  {
    fuzz::CurrentFolder inside(sandbox->root());
    loaded = loadSkeleton(module);
  }
  if (loaded) {
    const size_t n = module.bones.size();
    fuzz::check(n >= 1 && n <= size_t(kMaxBones), "a loaded skeleton has a bad bone count");
    fuzz::check(module.drawOrder.size() == n, "the draw order does not name every bone");
    std::vector<uint8_t> seen(n, 0);
    for (const int32_t b : module.drawOrder) {
      fuzz::check(b >= 0 && size_t(b) < n && !seen[b], "the draw order names a bone twice or none");
      seen[b] = 1;
    }
    fuzz::check(module.currentBone >= 0 && size_t(module.currentBone) < n, "the current bone is not a bone");
    for (const Bone& bone : module.bones)
      fuzz::check(frameListSize(bone) == module.lastFrame + 1, "a bone's keys do not cover the frames");
    evaluateSkeleton(module.bones);
    // Every part drawn where the editor would, as a blank picture when no skin is loaded.
    Skin skin;
    skin.blank = createImage(kPartSide, kPartSide, 0xFF808080);
    Image* target = createImage(140, 140, 0);
    for (int f = 0; f <= module.lastFrame; ++f)
      for (const int32_t b : module.drawOrder) {
        drawBonePart(target, skin, module.bones, b, f, 0.25, 70, 70, false);
        drawBonePart(target, skin, module.bones, b, f, 0.25, 70, 70, true);
      }
    destroyImage(target);
    releaseSkin(skin);
  } else {
    fuzz::check(!module.message.empty(), "a refused skeleton gave no reason");
    fuzz::check(module.bones.empty(), "a refused skeleton left bones");
  }
  releaseSkeletonModule(module);
  return 0;
}
