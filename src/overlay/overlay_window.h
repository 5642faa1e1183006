#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "platform/desktop.h"
#include "platform/image.h"
#include "platform/input_state.h"
#include "platform/shared_picture.h"
#include "overlay/player_steps.h"
#include "overlay/video_source.h"

// The reference video's window and the rectangle of it that is copied.
struct OverlayWindow {
  WindowId videoWindow = kNoWindow;  // none when no window was found
  int32_t sourceX = 0, sourceY = 0;  // rectangle inside the window's client area
  int32_t width = 1280, height = 760;
  Image* captureImage = nullptr;     // rowWidth x height; none while sharedPicture serves
  // width x height: the latest capture, held as the desktop copied it (alpha as the server
  // left it, the key colour not yet kept off). Whoever reads it draws it through the picture
  // mapping (settledPixel, settlePictureRow; scaleBlitClipped reading AsCapture), so that it
  // shows opaque and never punches a see-through hole. Sources that settle it themselves (a
  // clip file, the "no video" fill, a copy through a scratch Image) read the same that way.
  // Nothing but the capture writes into it.
  Image* displayImage = nullptr;
  // Where the desktop copies into the picture's own buffers, displayImage is their shown
  // Image (never destroyed on its own): this holds them.
  std::unique_ptr<SharedPicture> sharedPicture;
  // What the picture comes from; the window of initOverlay, or a clip file.
  std::unique_ptr<VideoSource> source;
  // Goes up whenever displayImage shows another picture, so what is drawn from it is
  // redrawn only then.
  uint64_t pictureVersion = 0;
  // Where the player's window stands, as counted from the keys typed into it.
  PlayerSteps playerSteps;
};

// The capture with no video window: a uniform dark grey.
constexpr uint32_t kNoVideoColour = 0xFF1E1E1E;
// Largest rectangle side the setup allows, which bounds what the two Images of it take.
constexpr int32_t kMaxOverlaySide = 8192;

// The width rounded up to the next multiple of 32, plus 32 when it already is one.
int32_t rowWidth(int32_t width);

void initOverlay(OverlayWindow& overlay);
// Whether the reference is a clip file rather than a player's window (which an overlay
// without a source, before initOverlay or after releaseOverlay, counts as).
bool referenceIsClip(const OverlayWindow& overlay);
// The first top-level window whose title holds `title` (case-blind), printing every title
// examined; the desktop for an empty title; kNoWindow when none matches.
WindowId findVideoWindow(const std::string& title);
// Keeps width and height within 1 .. kMaxOverlaySide.
void clampOverlaySize(OverlayWindow& overlay);
// Makes displayImage (width x height) and captureImage (rowWidth x height) when their size is not the current one.
void rebuildOverlayImages(OverlayWindow& overlay);
// Finds the window whose title holds `title` (case-blind) and runs the setup screen until Enter.
void setUpOverlay(OverlayWindow& overlay, const std::string& title, InputState& input, const Image* reference);
// The setup screen alone, on whatever source the overlay has, until Enter.
void runSetupScreen(OverlayWindow& overlay, InputState& input, const Image* reference);
// The current picture of the overlay's source into displayImage.
void capture(OverlayWindow& overlay);
// The window-capture source's copy of videoWindow.
void captureWindow(OverlayWindow& overlay);
// The source's step with the animation ("," or ".").
void stepReference(OverlayWindow& overlay, InputState& input, StepDirection direction);
// Whether the source knows of a new picture that a capture would show.
bool referenceHasNewPicture(OverlayWindow& overlay);
// How many animation frames have a picture of their own in the reference (a clip can be
// shorter than the animation); INT32_MAX for a window.
int32_t referenceFrameLimit(const OverlayWindow& overlay);
// Whether the reference picture changed since it was last asked: 1 yes, 0 no, -1 cannot tell.
int referencePictureChanged(OverlayWindow& overlay);
void releaseOverlay(OverlayWindow& overlay);

// Steps the player three of its frames; sends nothing when no video window was found.
void stepVideo(OverlayWindow& overlay, InputState& input, StepDirection direction);
// Types `frames` player steps (negative: back), each waited for until its picture shows; a
// key that shows nothing new gives up the rest and marks the place (playerSteps).
void stepPlayer(OverlayWindow& overlay, InputState& input, int64_t frames);
// Types the difference between where the player stands and where animation frame `frame`
// wants it, never past a frame where it was seen to stop.
void bringPlayerInStep(OverlayWindow& overlay, InputState& input, int32_t frame);
