/*
 * Reads the program's arguments in two ways: parseRunArguments turns them into a project, a clip
 * path and a step, while videoOptionsLast just reorders them. Both accept a clip option and its
 * value as two words or joined by an equals sign. In parsing, a later usable value replaces an
 * earlier one, and a bad option leaves a message instead of ending the loop.
 */
#include "app/video_options.h"

#include <charconv>
#include <filesystem>

#include "storage/video_reference.h"

namespace {
// Relative to where the user stands: the start-up may change the working directory before
// the clip is opened.
std::string absolutePath(const std::string& path) {
  // The error_code form does not throw; if it fails, the path goes on as it was typed.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}
}  // namespace

RunArguments parseRunArguments(const std::vector<std::string>& arguments) {
  RunArguments result;
  bool haveProject = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    std::string value;
    bool isVideo = false, isStep = false;
    if (a == "--video" || a == "--video-step") {
      if (i + 1 >= arguments.size()) {
        result.problem = a + " needs a value";
        continue;
      }
      // Advancing i here keeps the value from being read again as the project.
      value = arguments[++i];
      (a == "--video" ? isVideo : isStep) = true;
    } else if (a.rfind("--video=", 0) == 0) {
      // 8 is the length of "--video=", so "--video=a.mp4" leaves "a.mp4"; the 13 below does the
      // same for the step.
      value = a.substr(8), isVideo = true;
    } else if (a.rfind("--video-step=", 0) == 0) {
      value = a.substr(13), isStep = true;
    }
    if (isVideo) {
      if (value.empty()) result.problem = "--video needs the path of a clip";
      else result.videoPath = absolutePath(value);
    } else if (isStep) {
      int32_t step = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), step);
      // The whole value must be consumed: "12x" stops at the x and is refused, as are "" and "0".
      if (error != std::errc() || end != value.data() + value.size() || step < 1 || step > kMaxVideoStep)
        result.problem = "--video-step takes a whole number from 1 to " + std::to_string(kMaxVideoStep) + ", not " + value;
      else
        result.videoStep = step;
    } else if (!haveProject) {
      result.project = a;
      haveProject = true;
    }
  }
  return result;
}

std::vector<std::string> videoOptionsLast(const std::vector<std::string>& arguments) {
  std::vector<std::string> others, video;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if ((a == "--video" || a == "--video-step") && i + 1 < arguments.size()) {
      video.push_back(a);
      // Only one side of the conditional runs, so i advances once.
      video.push_back(a == "--video" ? absolutePath(arguments[++i]) : arguments[++i]);
    } else if (a.rfind("--video=", 0) == 0 && a.size() > 8) {
      video.push_back("--video=" + absolutePath(a.substr(8)));
    } else if (a == "--video" || a == "--video-step" || a == "--video=" || a.rfind("--video-step=", 0) == 0) {
      video.push_back(a);  // incomplete or --video-step=N: parseRunArguments says what is wrong
    } else {
      others.push_back(a);
    }
  }
  // In the folder /w, "--video a.mp4 walk" becomes "walk --video /w/a.mp4".
  others.insert(others.end(), video.begin(), video.end());
  return others;
}
