/*
 * Stores a skeleton as a bone count followed, for each bone, by length, parent, name, angle, draw
 * order entry and offset. The loader takes items purely by position, so both functions must keep
 * the same order. A load gathers everything in local lists and replaces the module's bones only
 * after the file is closed; repairDrawOrder then makes the order name each bone exactly once.
 */
#include "skeleton/skeleton_files.h"

#include <utility>
#include "skeleton/safe_names.h"
#include "skeleton/scaled_items.h"
#include "skeleton/skeleton_paths.h"
#include "storage/text_items.h"

namespace {
std::string skeletonPath(const std::string& k) { return joinPath(k, k + ".skel"); }
}  // namespace

// Keeps the first valid mention of each bone in place, then appends the unmentioned ones by index.
// With 3 bones, {2, 2, 5} loses the repeat and the out-of-range 5 and becomes {2, 0, 1}.
bool repairDrawOrder(std::vector<int32_t>& drawOrder, int boneCount) {
  std::vector<uint8_t> seen(boneCount, 0);
  std::vector<int32_t> repaired;
  for (int32_t b : drawOrder) {
    // The range tests must come first: b indexes seen and may be any number the file held.
    if (b < 0 || b >= boneCount || seen[b]) continue;
    seen[b] = 1;
    repaired.push_back(b);
  }
  for (int b = 0; b < boneCount; ++b)
    if (!seen[b]) repaired.push_back(b);
  const bool changed = repaired != drawOrder;
  drawOrder = std::move(repaired);
  return changed;
}

bool loadSkeleton(SkeletonModule& module) {
  const std::string& k = module.skeletonName;
  if (!isAcceptableUserName(k)) {
    module.message = "Skeleton name \"" + k + "\" refused: " + userNameRefusal(k);
    return false;
  }
  ItemReader reader;
  const std::string path = skeletonPath(k);
  if (!openItemFile(reader, path)) {
    module.message = "No skeleton " + k + " (" + path + " not found)";
    return false;
  }
  const int32_t n = readIntItem(reader);
  if (n <= 0 || n > kMaxBones || !frameCountAcceptable(n, module.lastFrame)) {
    closeItemFile(reader);
    module.message = n <= 0 ? path + " holds no bones"
                            : path + " holds " + std::to_string(n) + " bones; too many for this animation";
    return false;
  }
  std::vector<Bone> bones(n);
  std::vector<int32_t> drawOrder(n);
  for (int32_t i = 0; i < n; ++i) {
    // Read into locals one by one, because C++ leaves the order in which call arguments are
    // evaluated open.
    const double length = readScaledItem(reader);
    const int32_t parent = readIntItem(reader);
    const std::string name = readTextItem(reader);
    const double angle = readScaledItem(reader);
    drawOrder[i] = readIntItem(reader);
    const double x = readScaledItem(reader);
    const double y = readScaledItem(reader);
    initBone(bones[i], module.lastFrame, parent, name, angle, length, Vec2{x, y});
  }
  closeItemFile(reader);
  // Taken before the move below replaces the bones. Going from 10 bones to 6 resets the selection
  // even if it was bone 3, still in range.
  const int before = static_cast<int>(module.bones.size());
  module.bones = std::move(bones);
  module.message.clear();
  if (repairDrawOrder(drawOrder, n)) module.message = "The draw order in " + path + " was incomplete; repaired";
  module.drawOrder = std::move(drawOrder);
  // With fewer bones the old indices name other bones or none: start again from the root.
  if (n < before || module.currentBone >= n || module.pickStart >= n) {
    module.currentBone = 0;
    module.pickStart = 0;
  }
  return true;
}

bool saveSkeleton(SkeletonModule& module) {
  const std::string& k = module.skeletonName;
  if (!isAcceptableUserName(k)) {
    module.message = "Skeleton name \"" + k + "\" refused (" + userNameRefusal(k) + "): not saved";
    return false;
  }
  ItemWriter writer;
  const int n = static_cast<int>(module.bones.size());
  writeIntItem(writer, n);
  endItemRecord(writer);
  for (int i = 0; i < n; ++i) {
    const Bone& bone = module.bones[i];
    const bool hasFrames = frameListSize(bone) > 0;
    writeIntItem(writer, toScaled(hasFrames ? bone.lengthKeys[0] : bone.restLength));
    writeIntItem(writer, bone.parentIndex);
    writeTextItem(writer, bone.name);
    writeIntItem(writer, toScaled(hasFrames ? bone.angleKeys[0] : bone.restAngle));
    // This column is the i-th place of the draw order, not a property of bone i. Places past the
    // list's end get their own index: {2} with 3 bones is written as 2, 1, 2, which a load repairs
    // to 2, 1, 0.
    writeIntItem(writer, i < static_cast<int>(module.drawOrder.size()) ? module.drawOrder[i] : i);
    endItemRecord(writer);
    const Vec2 offset = hasFrames ? bone.offsetKeys[0] : bone.restOffset;
    writeIntItem(writer, toScaled(offset.x));
    writeIntItem(writer, toScaled(offset.y));
    endItemRecord(writer);
  }
  const std::string path = skeletonPath(k);
  std::string why;
  if (!makeDirectories(k, &why) || !saveItemFile(writer, path, &why)) {
    module.message = "Could not save the skeleton: " + why;
    return false;
  }
  module.message = "Saved " + path;
  return true;
}
