#pragma once
#include <climits>
#include <optional>
#include <cstdint>
#include <string>

struct OverlayWindow;
struct InputState;

enum class StepDirection { Back, Forward };

// Another program's window, copied and stepped with its keys; or a clip file decoded here.
enum class ReferenceKind { Window, Clip };

// Where the reference picture comes from: another program's window, copied and stepped by
// typing into it, or a clip file that rotopix decodes itself. The rest of the program sees
// only the overlay's displayImage.
// The file a clip reference decodes and where in it the animation's frames fall: what a
// save writes beside the project.
struct ClipFile {
  std::string path;
  int32_t startFrame = 0, stepFrames = 1;
};

class VideoSource {
 public:
  virtual ~VideoSource() = default;
  // Fills overlay.displayImage with the rectangle (sourceX, sourceY, width x height) of the
  // current picture.
  virtual void capture(OverlayWindow& overlay) = 0;
  // True when the source knows that a capture now would show another picture than the last
  // one did, so a scheduler can capture at once instead of on its timer.
  virtual bool hasNewPicture() = 0;
  // "," or "." with the tools panel's step box ticked.
  virtual void step(OverlayWindow& overlay, InputState& input, StepDirection direction) = 0;
  // The animation shows this frame now, however it got there.
  virtual void showAnimationFrame(int32_t frame) = 0;
  // Setup screen: this pass's key text, and a line about the picture for the screen.
  virtual void setupKey(const std::string& key) { (void)key; }
  virtual std::string setupStatus() const { return {}; }
  // What animation frame `frame` shows, for the screen (empty: nothing to say).
  virtual std::string frameLabel(int32_t frame) const {
    (void)frame;
    return {};
  }
  // How many animation frames, from frame 0, have a picture of their own; the rest repeat
  // the last one.
  virtual int32_t framesWithOwnPicture() const { return INT32_MAX; }
  // The picture's own size, when it has one (0 for a window, whose rectangle is chosen freely).
  virtual int32_t pictureWidth() const { return 0; }
  virtual int32_t pictureHeight() const { return 0; }
  // The file behind a clip reference, when there is one to save.
  virtual std::optional<ClipFile> clipFile() const { return std::nullopt; }
  // The one way the program asks which of the two the reference is (referenceIsClip).
  virtual ReferenceKind kind() const = 0;
};

// The player's window, copied through the desktop and stepped with its own keys.
class WindowCaptureSource final : public VideoSource {
 public:
  void capture(OverlayWindow& overlay) override;
  // Without a notice of change from the desktop the copy is the only way to know: the
  // periodic capture covers the window.
  bool hasNewPicture() override { return false; }
  void step(OverlayWindow& overlay, InputState& input, StepDirection direction) override;
  void showAnimationFrame(int32_t) override {}
  ReferenceKind kind() const override { return ReferenceKind::Window; }
};
