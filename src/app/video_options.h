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
// The same arguments with the clip options moved to the end and their paths made absolute,
// for what reads the command line before the program may change folder (the project is
// then still the first argument).
std::vector<std::string> videoOptionsLast(const std::vector<std::string>& arguments);
