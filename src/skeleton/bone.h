#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A point or offset in model units (y grows downwards).
struct Vec2 {
  double x = 0;
  double y = 0;
};

constexpr double kDegreesPerRadian = 57.29577951308232;

// One rigid bone of a cut-out skeleton. Every per-frame list has lastFrame + 1 entries.
struct Bone {
  double restAngle = 0;   // degrees, relative to the parent; what new keys take
  double restLength = 0;
  Vec2 restOffset;
  std::vector<Vec2> start;  // evaluated first joint, per frame
  std::vector<Vec2> end;    // evaluated second joint
  std::vector<Vec2> offsetKeys;
  std::vector<Vec2> offset;  // evaluated; also feeds the next evaluation
  std::vector<double> angleKeys;  // relative to the parent
  std::vector<double> angle;      // evaluated, absolute
  std::vector<double> lengthKeys;
  std::vector<double> length;
  std::vector<uint8_t> angleKeyed;
  std::vector<uint8_t> offsetKeyed;
  std::vector<uint8_t> lengthKeyed;
  std::string name;  // also picks the skin part drawn on the bone
  int32_t parentIndex = 0;
  uint8_t visible = 1;
};

// Bounds on what a file or an answer may ask for: the editor evaluates
// bones x bones x frames per pass, so both stay modest.
constexpr int32_t kMaxBones = 256;
constexpr int32_t kMaxAnimationFrames = 10000;
constexpr int64_t kMaxBoneFrames = int64_t(1) << 20;  // bones x frames
// Stored geometry beyond this is refused as nonsense (and would overflow pixel maths).
constexpr double kMaxModelValue = 100000.0;

bool frameCountAcceptable(int64_t boneCount, int64_t lastFrame);

// (Re)creates every per-frame list with lastFrame + 1 entries holding the rest values,
// keyed at the first and last frame.
void initBone(Bone& bone, int32_t lastFrame, int32_t parentIndex, const std::string& name, double restAngle,
              double restLength, Vec2 restOffset);
// Discards every bone's animation: lastFrame + 1 frames of rest keys, keyed at both ends.
void setFrameCount(std::vector<Bone>& bones, int32_t lastFrame);

// The parent of bone b, or nullptr: the root and a parent index that is out of range or not
// earlier in the list (which index-order evaluation could not honour) mean no parent.
const Bone* parentOf(const std::vector<Bone>& bones, int b);
int frameListSize(const Bone& bone);
