/*
 * Turns each bone's sparse keys into a value for each frame, then chains the bones into positions.
 * Lengths, angles and offsets are first filled in by the same blending routine, and each bone then
 * starts at its parent's end and adds its parent's angle. Results are stored in the bones
 * themselves, where children and the next evaluation read them. Because the old offset is one of
 * the inputs, a changed offset needs two evaluations before the pose settles.
 */
#include "skeleton/pose.h"

#include <cmath>

namespace {
template <typename T, typename Blend>
std::vector<T> blendChannel(const std::vector<T>& keys, const std::vector<uint8_t>& keyed, T rest, Blend blend) {
  const int n = static_cast<int>(keys.size());
  std::vector<T> values(n, rest);
  // One sweep each way finds every frame's neighbouring keys, so sparse keys stay linear.
  std::vector<int> prev(n, -1), next(n, -1);
  for (int i = 0, last = -1; i < n; ++i) {
    // A flag list shorter than the key list is allowed; the frames beyond it count as unkeyed.
    if (i < static_cast<int>(keyed.size()) && keyed[i]) last = i;
    prev[i] = last;
  }
  for (int i = n - 1, last = -1; i >= 0; --i) {
    if (i < static_cast<int>(keyed.size()) && keyed[i]) last = i;
    next[i] = last;
  }
  for (int i = 0; i < n; ++i) {
    const int p = prev[i], q = next[i];
    // On a keyed frame the backward-looking index is the frame itself, so the key is taken
    // exactly, without blending.
    if (p == i) {
      values[i] = keys[i];
    } else if (p >= 0 && q >= 0) {
      // Each key is weighted by the distance to the other one. With keys 10 at frame 0 and 30 at
      // frame 4, frame 1 gives (3 * 10 + 1 * 30) / 4 = 15.
      values[i] = blend(keys[p], keys[q], double(q - i), double(i - p), double(q - p));
    } else if (p >= 0) {
      values[i] = keys[p];
    } else if (q >= 0) {
      values[i] = keys[q];
    }
  }
  return values;
}
}  // namespace

std::vector<double> channelValues(const std::vector<double>& keys, const std::vector<uint8_t>& keyed, double rest) {
  return blendChannel(keys, keyed, rest, [](double a, double b, double wa, double wb, double sum) {
    return (wa * a + wb * b) / sum;
  });
}

std::vector<Vec2> channelValues(const std::vector<Vec2>& keys, const std::vector<uint8_t>& keyed, Vec2 rest) {
  return blendChannel(keys, keyed, rest, [](Vec2 a, Vec2 b, double wa, double wb, double sum) {
    return Vec2{(wa * a.x + wb * b.x) / sum, (wa * a.y + wb * b.y) / sum};
  });
}

void evaluateBone(std::vector<Bone>& bones, int b) {
  if (b < 0 || b >= static_cast<int>(bones.size())) return;
  const Bone* parent = parentOf(bones, b);
  Bone& bone = bones[b];
  const int n = frameListSize(bone);
  // A parent with fewer frames is ignored, since its end and angle lists would be read past their
  // last entry; the bone is then placed as if it had no parent.
  if (parent && frameListSize(*parent) < n) parent = nullptr;
  bone.start.resize(n);
  bone.end.resize(n);
  bone.offset.resize(n);
  bone.angle.resize(n);
  bone.length.resize(n);
  const std::vector<double> lengths = channelValues(bone.lengthKeys, bone.lengthKeyed, bone.restLength);
  const std::vector<double> angles = channelValues(bone.angleKeys, bone.angleKeyed, bone.restAngle);
  const std::vector<Vec2> offsets = channelValues(bone.offsetKeys, bone.offsetKeyed, bone.restOffset);
  for (int i = 0; i < n; ++i) {
    // The root's length does not animate.
    bone.length[i] = (b == 0) ? bone.lengthKeys[0] : lengths[i];
    // The offset left by the previous evaluation enters here and the new one below:
    // a settled pose carries each offset twice.
    Vec2 start = bone.offset[i];
    double angle = angles[i];
    if (parent) {
      start.x += parent->end[i].x;
      start.y += parent->end[i].y;
      // Angles are relative to the parent: a parent at 90 degrees and a key of -30 give 60.
      angle += parent->angle[i];
    }
    const double r = angle / kDegreesPerRadian;
    Vec2 end{start.x + bone.length[i] * std::cos(r), start.y + bone.length[i] * std::sin(r)};
    const Vec2 offset = offsets[i];
    // Stored for the next evaluation. For a parentless bone with a constant offset of 5 and a
    // stored 0, the start is 5 the first time and 10 from then on.
    bone.offset[i] = offset;
    bone.start[i] = Vec2{start.x + offset.x, start.y + offset.y};
    bone.end[i] = Vec2{end.x + offset.x, end.y + offset.y};
    bone.angle[i] = angle;
  }
}

void evaluateSkeleton(std::vector<Bone>& bones) {
  for (int b = 0; b < static_cast<int>(bones.size()); ++b) evaluateBone(bones, b);
}
