/*
 * Stores a skeleton's animation keys in one item file and reads them back. Saving and loading
 * share the name check and the path, and walk the values in the same order, so a change to one
 * side needs the same change in the other. The file holds neither the bone count nor bone names:
 * keys are matched to bones by their position in the list.
 */
#include "skeleton/animation_files.h"

#include <algorithm>
#include <filesystem>
#include "skeleton/safe_names.h"
#include "skeleton/scaled_items.h"
#include "skeleton/skeleton_paths.h"
#include "storage/text_items.h"

std::string animationPath(const std::string& skeletonName, const std::string& fileName) {
  return joinPath(joinPath(skeletonName, "animations"), fileName);
}

namespace {
// The skeleton name is tested first, so when both are refused the message speaks of the skeleton
// only.
bool namesAcceptable(const std::string& fileName, const std::string& skeletonName, std::string& message) {
  if (!isAcceptableUserName(skeletonName)) {
    message = "Skeleton name \"" + skeletonName + "\" refused: " + userNameRefusal(skeletonName);
    return false;
  }
  if (!isAcceptableUserName(fileName)) {
    message = "Animation name \"" + fileName + "\" refused: " + userNameRefusal(fileName);
    return false;
  }
  return true;
}
}  // namespace

bool loadAnimation(const std::string& fileName, const std::string& skeletonName, std::vector<Bone>& bones,
                   int32_t& lastFrame, std::string& message) {
  if (!namesAcceptable(fileName, skeletonName, message)) return false;
  const std::string path = animationPath(skeletonName, fileName);
  ItemReader reader;
  if (!fileExists(path) || !openItemFile(reader, path)) {
    message = "No animation " + path + "; keeping the current one";
    return false;
  }
  const int32_t last = readIntItem(reader);
  // Tested before any list is sized by the number from the file; the message adds 1 in 64 bits
  // because the largest int32_t would overflow.
  if (!frameCountAcceptable(static_cast<int64_t>(bones.size()), last)) {
    closeItemFile(reader);
    message = path + " asks for " + std::to_string(int64_t(last) + 1) + " frames; keeping the current animation";
    return false;
  }
  // The copy keeps names, parents and rest values, which the file lacks, and leaves the caller's
  // bones alone until reading is done. setFrameCount gives the lists the last + 1 entries the loop
  // indexes.
  std::vector<Bone> loaded = bones;
  setFrameCount(loaded, last);
  for (Bone& bone : loaded) {
    for (int32_t i = 0; i <= last; ++i) {
      bone.angleKeys[i] = readScaledItem(reader);
      bone.angleKeyed[i] = readFlagItem(reader);
      bone.offsetKeys[i].x = readScaledItem(reader);
      bone.offsetKeys[i].y = readScaledItem(reader);
      bone.offsetKeyed[i] = readFlagItem(reader);
      bone.lengthKeys[i] = readScaledItem(reader);
      bone.lengthKeyed[i] = readFlagItem(reader);
    }
  }
  closeItemFile(reader);
  bones = std::move(loaded);
  lastFrame = last;
  message = "Loaded " + path;
  return true;
}

bool saveAnimation(const std::string& fileName, const std::string& skeletonName, const std::vector<Bone>& bones,
                   int32_t lastFrame, std::string& message) {
  if (!namesAcceptable(fileName, skeletonName, message)) return false;
  ItemWriter writer;
  writeIntItem(writer, lastFrame);
  endItemRecord(writer);
  for (const Bone& bone : bones) {
    // With lastFrame 9, at most frames 0 to 9 are written, even if the lists are longer.
    const int n = std::min(frameListSize(bone), lastFrame + 1);
    for (int i = 0; i < n; ++i) {
      writeIntItem(writer, toScaled(bone.angleKeys[i]));
      writeFlagItem(writer, bone.angleKeyed[i]);
      endItemRecord(writer);
      writeIntItem(writer, toScaled(bone.offsetKeys[i].x));
      writeIntItem(writer, toScaled(bone.offsetKeys[i].y));
      writeFlagItem(writer, bone.offsetKeyed[i]);
      endItemRecord(writer);
      writeIntItem(writer, toScaled(bone.lengthKeys[i]));
      writeFlagItem(writer, bone.lengthKeyed[i]);
      endItemRecord(writer);
    }
  }
  const std::string path = animationPath(skeletonName, fileName);
  // A name such as run/fast needs the folder K/animations/run, so the folder is taken from the
  // full path.
  const std::string folder = std::filesystem::path(path).parent_path().generic_string();
  std::string why;
  if (!makeDirectories(folder, &why) || !saveItemFile(writer, path, &why)) {
    message = "Could not save the animation: " + why;
    return false;
  }
  message = "Saved " + path;
  return true;
}
