#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "overlay/video_file_source.h"
#include "platform/input_state.h"

// Opens and indexes a clip on a thread of its own while the window says "Opening video ..."
// and stays responsive: a slow disk or share, or a file that never answers, cannot freeze
// it, and Escape gives up. Only a regular file is opened. nullptr, with why, when the clip
// cannot be used or the user gave up.
std::unique_ptr<VideoFileSource> openClipWhileWaiting(const InputState& input, const std::string& path,
                                                      int32_t startFrame, int32_t step, std::string& why);

// The same with the opening itself given (a test's opener stands for a share that hangs).
using ClipOpener = std::function<std::unique_ptr<VideoFileSource>(std::string& why)>;
std::unique_ptr<VideoFileSource> openWhileWaiting(const InputState& input, const std::string& path,
                                                  const ClipOpener& open, std::string& why);
