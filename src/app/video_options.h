#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The command line with the clip file options taken out: `--video PATH` (or --video=PATH)
// and `--video-step N`; the first other argument is the project.
struct RunArguments {
  std::string project;
  std::string videoPath;   // made absolute against the directory the program started in
  int32_t videoStep = 0;   // 0: not given
  std::string problem;     // an option that could not be used, for a message in the window
};

RunArguments parseRunArguments(const std::vector<std::string>& arguments);
