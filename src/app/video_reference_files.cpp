#include "app/video_reference_files.h"

#include <algorithm>
#include <filesystem>

#include "app/clip_opening.h"
#include "app/dialogue.h"
#include "overlay/video_file_source.h"
#include "platform/screen.h"
#include "storage/video_reference.h"

void chooseVideoReference(RotopixState& s, const RunArguments& arguments) {
  if (!arguments.problem.empty()) tellUser(s.input, "Command line: " + arguments.problem);
  VideoReference reference;
  bool fromProject = false;
  if (s.loadedAtStart) {
    std::string why;
    fromProject = loadVideoReference(reference, "saves", s.projectName, &why);
    if (!why.empty()) tellUser(s.input, "Could not use the video reference", why);
  }
  if (!arguments.videoPath.empty()) {
    // The project's start frame belongs to its own clip only.
    std::error_code error;
    if (!fromProject || !std::filesystem::equivalent(reference.clipPath, arguments.videoPath, error))
      reference.startFrame = 0;
    reference.clipPath = arguments.videoPath;
  } else if (!fromProject) {
    return;
  }
  if (arguments.videoStep > 0) reference.step = arguments.videoStep;

  // Reading a long clip's timestamps takes a moment, and a share may not answer at all.
  std::string why;
  std::unique_ptr<VideoFileSource> source =
      openClipWhileWaiting(s.input, reference.clipPath, reference.startFrame, reference.step, why);
  if (!source) {
    tellUser(s.input, "Could not open video " + reference.clipPath, why + "; the video window is used instead");
    return;
  }
  if (!s.loadedAtStart) {
    // A new animation starts from the whole picture, as far as the screen shows it.
    s.overlay.width = std::min(source->pictureWidth(), std::max(s.input.screenWidth, 10));
    s.overlay.height = std::min(source->pictureHeight(), std::max(s.input.screenHeight, 10));
  }
  s.overlay.source = std::move(source);
}

void keepVideoReferenceInSaves(RotopixState& s) {
  SideFileKeeper keeper;
  keeper.suffix = kVideoReferenceSuffix;
  keeper.write = [&s]() -> std::optional<std::string> {
    const std::optional<ClipFile> clip = s.overlay.source ? s.overlay.source->clipFile() : std::nullopt;
    if (!clip) return std::nullopt;
    return videoReferenceText({clip->path, clip->startFrame, clip->stepFrames});
  };
  // The clip goes on playing where it is through an undo: the file is read at start-up only.
  s.document.sideFileKeepers.push_back(std::move(keeper));
}
