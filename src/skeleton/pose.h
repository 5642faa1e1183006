#pragma once
#include <cstdint>
#include <vector>
#include "skeleton/bone.h"

// The value of one channel at every frame: a key where keyed, else the linear blend of the
// nearest keys on either side. Before the first or after the last key the nearest key holds;
// a channel with no key at all holds the rest value.
std::vector<double> channelValues(const std::vector<double>& keys, const std::vector<uint8_t>& keyed, double rest);
std::vector<Vec2> channelValues(const std::vector<Vec2>& keys, const std::vector<uint8_t>& keyed, Vec2 rest);

// Recomputes bone b's pose for every frame; its parent must already be evaluated.
void evaluateBone(std::vector<Bone>& bones, int b);
// Every bone in index order, so each parent comes before its children.
void evaluateSkeleton(std::vector<Bone>& bones);
