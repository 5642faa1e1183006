#pragma once
#include <cstdint>
#include <string>

// The order a tag's frames play in.
enum class TagDirection : int32_t { Forward = 0, Reverse = 1, PingPong = 2 };

// A named range of frames (a walk, a jump), played and exported on its own.
struct Tag {
  std::string name;
  int32_t from = 0, to = 0;  // first and last frame, from <= to
  TagDirection direction = TagDirection::Forward;
};

const char* tagDirectionName(TagDirection direction);  // "forward", "reverse", "pingpong"
