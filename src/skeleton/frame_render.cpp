/*
 * Turns the loaded animation into BMP files. The command asks for a size and passes it to
 * renderFrames, which checks size and animation name before it creates an image or a folder. For
 * each skin folder it then draws the bones' parts in draw order onto one reused image, encodes
 * that image and writes it out. The work runs on the module's own skin selection and zoom, so the
 * way out puts folder 0 and zoom 4.5 back, and the outcome goes to m.message.
 */
#include "skeleton/frame_render.h"

#include "platform/draw.h"
#include "skeleton/bone_drawing.h"
#include "skeleton/editor_widgets.h"
#include "skeleton/pose.h"
#include "skeleton/safe_names.h"
#include "skeleton/skeleton_paths.h"
#include "skeleton/typed_answer.h"
#include "storage/atomic_file.h"

int renderFrames(SkeletonModule& m, int32_t width, int32_t height) {
  // The 0 is replaced before the range check, so any height given with it is ignored.
  if (width == 0) width = height = 140;
  if (width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide) {
    m.message = "Render size " + std::to_string(width) + " x " + std::to_string(height) + " refused (1 to " +
                std::to_string(kMaxRenderSide) + ")";
    return 0;
  }
  if (!isAcceptableUserName(m.animationName)) {
    m.message = "Animation name \"" + m.animationName + "\" cannot name a folder (" + userNameRefusal(m.animationName) + "); nothing rendered";
    return 0;
  }
  m.zoom = 1.0;
  Image* frame = createImage(width, height, kKeyColour);
  if (!frame) {
    m.message = "Not enough memory for " + std::to_string(width) + " x " + std::to_string(height) + " frames";
    m.zoom = 4.5;
    return 0;
  }
  // A 140 x 140 frame gives the origin (60, 44).
  const double ox = width / 2.0 - 10, oy = height / 2.0 - 26;
  int written = 0, failed = 0;
  std::string firstFailure;
  for (int t = 0; t < folderCount(m.skin); ++t) {
    selectFolder(m.skin, t, true);
    const std::string folder = joinPath(joinPath("render", m.skin.folders[t]), m.animationName);
    // With lastFrame 5, f takes 0, 2 and 4, which become frame0, frame1 and frame2.
    for (int32_t f = 0; f <= m.lastFrame; f += 2) {
      fillBox(frame, 0, 0, width + 1, height + 1, 0x00FF00FF);
      for (size_t k = 0; k < m.drawOrder.size(); ++k) {
        // After the second evaluation the pose has settled; more would change nothing.
        if (k < 2) evaluateSkeleton(m.bones);
        drawBonePart(frame, m.skin, m.bones, m.drawOrder[k], f, 1.0, ox, oy, false);
      }
      const std::string path = joinPath(folder, "frame" + std::to_string(f / 2) + ".bmp");
      std::vector<uint8_t> bmp;
      // Written as a save is: whole under a new name, flushed, renamed in; never through a link.
      std::string why;
      if (!encodeBmp(frame, bmp)) why = path + " cannot be written: not enough memory to encode it";
      // A failed encoding skips the folder and the write, so why still names the step that failed.
      if (why.empty() && makeDirectories(folder, &why) && writeFileAtomically(path, bmp.data(), bmp.size(), &why)) {
        ++written;
      } else {
        // Must come before the count goes up, or no reason would be kept.
        if (!failed) firstFailure = why;
        ++failed;
      }
    }
  }
  destroyImage(frame);
  selectFolder(m.skin, 0, true);
  // The Document shows folder 0 again; so does the drop box.
  if (DropBox* box = folderDropBox(m)) box->selected = 0;
  m.lastFolderSelection = 0;
  m.zoom = 4.5;
  m.message = "Rendered " + std::to_string(written) + " frames to render/";
  if (failed) m.message += "; " + std::to_string(failed) + " could not be written, the first because " + firstFailure;
  return written;
}

void commandRenderFrames(SkeletonModule& m, const InputState& input) {
  const std::optional<int32_t> width = askInteger(input, "Render width: ");
  if (!width) return;
  const std::optional<int32_t> height = (*width == 0) ? 140 : askInteger(input, "Render height: ");
  if (height) renderFrames(m, *width, *height);
}
