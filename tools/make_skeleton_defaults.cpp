// Writes the skeletal animator's shipped defaults into the folder given as the only argument
// (the repository's data/): the skeleton "human", its animation "walk" and the skin "zelvane"
// with two folders of part pictures, all painted here.
//
//   build/tools/make_skeleton_defaults data
//
// Every part picture is 100 x 100 and painted upright: the bone runs up the middle, its start
// joint below the centre and its end joint above, so a bone pointing down (an arm, a leg) shows
// the picture upside down. That is why hands and feet sit at the top of their pictures and the
// feet point left there: turned over, they point right, the way the figure walks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/image.h"
#include "skeleton/animation_files.h"
#include "skeleton/pose.h"
#include "skeleton/skeleton_files.h"
#include "skeleton/skeleton_module.h"
#include "skeleton/skin_files.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWalkLastFrame = 11;  // twelve frames, frame 11 leads back into frame 0
constexpr double kAnkleHeight = 74;  // the soles then rest on the view's ground line

enum BoneIndex {
  kRoot, kHips, kTorso, kHead, kUpperArmR, kForearmR, kUpperArmL, kForearmL, kThighR, kShinR, kThighL, kShinL,
};

struct BoneLayout {
  const char* name;
  int parent;
  double angle;  // relative to the parent, degrees
  double length;
};

// Standing upright, facing right. The torso leans a little into the walk.
const BoneLayout kHuman[] = {
    {"root", 0, 90, 36},          {"hips", 0, 0, 4},           {"torso", 0, -175, 18},
    {"head", 2, -5, 12},          {"upper_arm_r", 2, 175, 14}, {"forearm_r", 4, -10, 13},
    {"upper_arm_l", 2, 175, 14},  {"forearm_l", 6, -10, 13},   {"thigh_r", 1, 0, 18},
    {"shin_r", 8, 0, 16},         {"thigh_l", 1, 0, 18},       {"shin_l", 10, 0, 16},
};
// The figure shows its left side: right limbs behind the body, left limbs in front.
const int kDrawOrder[] = {kRoot,  kUpperArmR, kForearmR, kThighR, kShinR,     kHips,
                          kTorso, kHead,      kThighL,   kShinL,  kUpperArmL, kForearmL};

// ---- painting ----------------------------------------------------------------------------

struct Palette {
  uint32_t skin, shirt, trousers, shoes, hair, hat, outline;
};

const Palette kSummer = {0xFFF0C49C, 0xFF3E9A5A, 0xFF3A4C8E, 0xFF5A3620, 0xFF5C3A1C, 0, 0xFF1E1A1A};
const Palette kWinter = {0xFFF0C49C, 0xFFB23A32, 0xFF46464E, 0xFF262628, 0xFF5C3A1C, 0xFF2F55B0, 0xFF1E1A1A};

uint32_t shade(uint32_t c, double f) {
  uint32_t out = c & 0xFF000000u;
  for (int s = 0; s < 24; s += 8) out |= uint32_t(std::lround(((c >> s) & 0xFF) * f)) << s;
  return out;
}

Palette behind(const Palette& p) {
  return {shade(p.skin, 0.78), shade(p.shirt, 0.72), shade(p.trousers, 0.72), shade(p.shoes, 0.8),
          p.hair,              shade(p.hat, 0.75),   p.outline};
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// A filled capsule with a one-pixel outline, painted over what is there.
void capsule(Image* img, double ax, double ay, double bx, double by, double r, uint32_t fill, uint32_t outline) {
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      const double d = segmentDistance(x + 0.5, y + 0.5, ax, ay, bx, by);
      if (d <= r) setPixel(img, x, y, fill);
      else if (d <= r + 1) setPixel(img, x, y, outline);
    }
}

// A box with rounded corners and an outline.
void roundedBox(Image* img, double x1, double y1, double x2, double y2, double r, uint32_t fill, uint32_t outline) {
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double qx = std::max({x1 + r - px, 0.0, px - (x2 - r)});
      const double qy = std::max({y1 + r - py, 0.0, py - (y2 - r)});
      const double d = std::hypot(qx, qy);
      if (d <= r) setPixel(img, x, y, fill);
      else if (d <= r + 1) setPixel(img, x, y, outline);
    }
}

Image* blankPart() { return createImage(kPartSide, kPartSide, kBlankPixel); }

// Bone of length L in an upright picture: start joint at (50, 50 + L/2), end at (50, 50 - L/2).
double startY(double length) { return 50 + length / 2; }
double endY(double length) { return 50 - length / 2; }

Image* paintHead(const Palette& p, bool winter) {
  Image* img = blankPart();
  const double top = endY(12), neck = startY(12);
  capsule(img, 50, neck - 1, 50, neck + 1, 2, p.skin, p.outline);  // neck
  roundedBox(img, 43, top - 3, 58, neck - 1, 6, p.skin, p.outline);
  if (winter) {
    // A woolly hat with a bobble at the back.
    roundedBox(img, 42, top - 5, 58, top + 3, 4, p.hat, p.outline);
    capsule(img, 42, top - 5, 42, top - 5, 2.5, p.hat, p.outline);
  } else {
    roundedBox(img, 42, top - 4, 57, top + 2, 4, p.hair, p.outline);
    fillBox(img, 43, top, 46, top + 7, p.hair);  // hair falls at the back of the head
  }
  fillBox(img, 54, top + 5, 55, top + 6, p.outline);   // eye, facing right
  fillBox(img, 58, top + 7, 59, top + 8, p.skin);      // nose
  fillBox(img, 60, top + 7, 60, top + 8, p.outline);
  setPixel(img, 59, int(top + 9), p.outline);
  fillBox(img, 53, top + 11, 55, top + 11, shade(p.skin, 0.7));  // mouth
  return img;
}

Image* paintTorso(const Palette& p, bool winter) {
  Image* img = blankPart();
  const double top = endY(18), bottom = startY(18);
  roundedBox(img, 43, top - 1, 57, bottom + 1, 4, p.shirt, p.outline);
  if (winter) {
    fillBox(img, 44, top, 56, top + 2, 0xFFE8E8E8);  // scarf
    fillBox(img, 50, top + 5, 50, bottom - 2, shade(p.shirt, 0.7));  // coat seam
    fillBox(img, 52, top + 7, 52, top + 7, 0xFFE0C040);
    fillBox(img, 52, top + 12, 52, top + 12, 0xFFE0C040);
  } else {
    fillBox(img, 48, top, 53, top + 1, p.skin);  // open collar
    fillBox(img, 44, bottom - 2, 56, bottom, shade(p.trousers, 0.6));  // belt
  }
  return img;
}

Image* paintHips(const Palette& p) {
  Image* img = blankPart();
  roundedBox(img, 43, endY(4) - 2, 57, startY(4) + 3, 3, p.trousers, p.outline);
  return img;
}

Image* paintUpperArm(const Palette& p) {
  Image* img = blankPart();
  capsule(img, 50, startY(14), 50, endY(14), 3, p.shirt, p.outline);
  return img;
}

Image* paintForearm(const Palette& p, bool winter) {
  Image* img = blankPart();
  capsule(img, 50, startY(13), 50, endY(13), 2.5, winter ? p.shirt : p.skin, p.outline);
  capsule(img, 50, endY(13) - 1, 50, endY(13) - 1, 3, winter ? 0xFF2A2A2A : p.skin, p.outline);  // hand or mitten
  return img;
}

Image* paintThigh(const Palette& p) {
  Image* img = blankPart();
  capsule(img, 50, startY(18), 50, endY(18), 4, p.trousers, p.outline);
  return img;
}

Image* paintShin(const Palette& p) {
  Image* img = blankPart();
  capsule(img, 50, startY(16), 50, endY(16), 3.5, p.trousers, p.outline);
  // The shoe at the ankle (the top here), its toe to the left: the right once turned over.
  roundedBox(img, 42, endY(16) - 4, 54, endY(16) + 1, 2, p.shoes, p.outline);
  return img;
}

std::vector<Image*> paintFolder(const Palette& near, bool winter) {
  const Palette far = behind(near);
  std::vector<Image*> parts(std::size(kHuman), nullptr);
  parts[kHips] = paintHips(near);
  parts[kTorso] = paintTorso(near, winter);
  parts[kHead] = paintHead(near, winter);
  parts[kUpperArmR] = paintUpperArm(far);
  parts[kForearmR] = paintForearm(far, winter);
  parts[kUpperArmL] = paintUpperArm(near);
  parts[kForearmL] = paintForearm(near, winter);
  parts[kThighR] = paintThigh(far);
  parts[kShinR] = paintShin(far);
  parts[kThighL] = paintThigh(near);
  parts[kShinL] = paintShin(near);
  return parts;
}

// ---- skeleton and walk -------------------------------------------------------------------

void buildHuman(SkeletonModule& m) {
  m.lastFrame = 0;
  m.bones.resize(std::size(kHuman));
  for (size_t i = 0; i < std::size(kHuman); ++i) {
    const BoneLayout& b = kHuman[i];
    // Offsets count twice once the pose has settled: the root stands 9 units right, on the
    // view's guide, and the shoulders sit 3 units below the neck.
    const bool shoulder = i == kUpperArmR || i == kUpperArmL;
    const Vec2 offset = (i == kRoot) ? Vec2{4.5, 0} : shoulder ? Vec2{0, 1.5} : Vec2{};
    initBone(m.bones[i], 0, b.parent, b.name, b.angle, b.length, offset);
  }
  m.drawOrder.assign(std::begin(kDrawOrder), std::end(kDrawOrder));
}

struct LegPose {
  double thigh, shin;
};
LegPose legAt(double phase) {
  const double swing = std::max(0.0, std::cos(phase));
  return {-28 * std::sin(phase), 5 + 50 * swing * swing};
}
double upperArmAt(double phase) { return 175 + 24 * std::sin(phase); }
double forearmAt(double phase) { return -(14 + 18 * std::max(0.0, -std::sin(phase))); }

void keyAngle(Bone& bone, int frame, double angle) {
  bone.angleKeys[frame] = angle;
  bone.angleKeyed[frame] = 1;
}

void buildWalk(SkeletonModule& m) {
  m.lastFrame = kWalkLastFrame;
  setFrameCount(m.bones, m.lastFrame);
  // Every second frame and the last are keyed; the frames between are blended.
  for (int f = 0; f <= m.lastFrame; ++f) {
    if (f % 2 != 0 && f != m.lastFrame) continue;
    const double right = 2 * kPi * f / (m.lastFrame + 1), left = right + kPi;
    const LegPose r = legAt(right), l = legAt(left);
    keyAngle(m.bones[kThighR], f, r.thigh);
    keyAngle(m.bones[kShinR], f, r.shin);
    keyAngle(m.bones[kThighL], f, l.thigh);
    keyAngle(m.bones[kShinL], f, l.shin);
    // Each arm swings against the leg of its own side.
    keyAngle(m.bones[kUpperArmR], f, upperArmAt(right));
    keyAngle(m.bones[kForearmR], f, forearmAt(right));
    keyAngle(m.bones[kUpperArmL], f, upperArmAt(left));
    keyAngle(m.bones[kForearmL], f, forearmAt(left));
    keyAngle(m.bones[kHead], f, -5 + 2 * std::sin(2 * right));
    m.bones[kRoot].offsetKeyed[f] = 1;
  }
  // The body rides as high as the lower foot allows, so that foot stays on the ground.
  evaluateSkeleton(m.bones);
  evaluateSkeleton(m.bones);
  for (int f = 0; f <= m.lastFrame; ++f) {
    if (!m.bones[kRoot].offsetKeyed[f]) continue;
    const double lowest = std::max(m.bones[kShinR].end[f].y, m.bones[kShinL].end[f].y);
    m.bones[kRoot].offsetKeys[f].y += (kAnkleHeight - lowest) / 2;
  }
}

// ---- writing -----------------------------------------------------------------------------

bool report(bool ok, const std::string& what, const std::string& message) {
  std::printf("%s %s%s%s\n", ok ? "wrote" : "FAILED", what.c_str(), message.empty() ? "" : ": ",
              message.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  std::filesystem::current_path(argv[1], error);
  if (error) {
    std::fprintf(stderr, "cannot enter %s\n", argv[1]);
    return 1;
  }
  bool ok = true;
  SkeletonModule m;
  buildHuman(m);
  ok &= report(saveSkeleton(m), "human/human.skel", m.message);
  buildWalk(m);
  std::string message;
  ok &= report(saveAnimation("walk", m.skeletonName, m.bones, m.lastFrame, message), "human/animations/walk", message);

  Skin& skin = m.skin;
  skin.name = "zelvane";
  skin.folders = {"summer", "winter"};
  const std::vector<Image*> summer = paintFolder(kSummer, false), winter = paintFolder(kWinter, true);
  for (size_t i = 0; i < std::size(kHuman); ++i) {
    if (!summer[i]) continue;  // the root carries no picture: it is never drawn
    skin.partNames.push_back(kHuman[i].name);
    skin.partFiles.push_back(std::string(kHuman[i].name) + ".png");
    skin.images.push_back({summer[i], winter[i]});
  }
  skin.blank = createImage(kPartSide, kPartSide, 0x00000000);
  ok &= report(saveSkin(skin, message), "zelvane", message);
  releaseSkeletonModule(m);
  return ok ? 0 : 1;
}
