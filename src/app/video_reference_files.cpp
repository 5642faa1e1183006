#include "app/video_reference_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/clip_opening.h"
#include "app/dialogue.h"
#include "overlay/video_file_source.h"
#include "platform/screen.h"
#include "storage/side_files.h"
#include "storage/video_reference.h"

namespace {
// The project's .video file as it is, for saving it back unchanged when it is not used.
std::optional<std::string> projectClipReference(const RotopixState& s) {
  if (!s.loadedAtStart || !s.projectNamed) return std::nullopt;
  const std::string path = videoReferencePath("saves", s.projectName);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > kMaxSideFileBytes)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
}  // namespace

void chooseVideoReference(RotopixState& s, const RunArguments& arguments) {
  if (!arguments.problem.empty()) tellUser(s.input, "Command line: " + arguments.problem);
  VideoReference reference;
  bool fromProject = false;
  // Until a clip is in use, the project's own reference is kept as it was.
  s.unusedClipReference = projectClipReference(s);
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
  if (reference.startFrame >= source->frameCount())
    tellUser(s.input, "The start frame " + std::to_string(reference.startFrame) + " is past the end of " +
                          reference.clipPath,
             "the clip has " + std::to_string(source->frameCount()) + " frames: its last frame, " +
                 std::to_string(source->frameCount() - 1) + ", is shown on animation frame 0 instead");
  s.unusedClipReference.reset();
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
    if (!clip) return s.unusedClipReference;
    return videoReferenceText({clip->path, clip->startFrame, clip->stepFrames});
  };
  // A project saved without a clip must not open the clip of an older project of its name.
  keeper.clearedWhenAbsent = true;
  // The clip goes on playing where it is through an undo: the file is read at start-up only.
  s.document.sideFileKeepers.push_back(std::move(keeper));
}

void keepFramingInSaves(RotopixState& s) {
  SideFileKeeper keeper;
  keeper.suffix = kReferenceFramingSuffix;
  keeper.write = [&s]() -> std::optional<std::string> {
    ReferenceFraming framing;
    framing.width = s.overlay.width;
    framing.height = s.overlay.height;
    framing.sourceX = s.overlay.sourceX;
    framing.sourceY = s.overlay.sourceY;
    return referenceFramingText(framing);
  };
  // The framing is chosen once, on the setup screen: what a load finds is put in place
  // before that screen and never changed by an undo.
  keeper.read = [&s](const std::string* bytes) {
    if (s.firstPictureShown) return;
    s.keptFraming.reset();
    ReferenceFraming framing;
    if (bytes && parseReferenceFraming(*bytes, framing)) s.keptFraming = framing;
  };
  s.document.sideFileKeepers.push_back(std::move(keeper));
}

void applyKeptFraming(RotopixState& s) {
  if (!s.keptFraming) return;
  s.overlay.width = s.keptFraming->width;
  s.overlay.height = s.keptFraming->height;
  s.overlay.sourceX = s.keptFraming->sourceX;
  s.overlay.sourceY = s.keptFraming->sourceY;
  clampOverlaySize(s.overlay);
}
