#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Frames per second the rate keys step through; 12 is where play starts.
inline constexpr int32_t kPlaybackRates[] = {1, 2, 4, 6, 8, 10, 12, 15, 20, 24, 30};
inline constexpr int32_t kDefaultRateIndex = 6;

// Playing the frames of the animation in a loop on the canvas. The player keeps its own
// clock reading: the loop hands it the time, so a test can step it by pass count.
struct Playback {
  bool playing = false;
  int32_t startFrame = 0;   // where play began; stopping returns there
  int32_t rateIndex = kDefaultRateIndex;  // into kPlaybackRates
  int64_t anchorMs = 0;     // when the frame shown at anchorFrame came up
  int32_t anchorFrame = 0;
  // One loop of play when the frames have lengths of their own: the frames in the order they
  // play (a tag's range in its direction, or every frame), and where each step ends, in ms of
  // the animation at 12 frames a second (the rate keys speed it up or slow it down). Empty:
  // every frame in turn at the rate.
  std::vector<int32_t> order;
  std::vector<double> endsMs;
  int32_t anchorStep = 0;  // the step of `order` shown at anchorMs
};

// Sets the loop to play: frames in order, each for its duration in ms at 12 a second.
void setPlaybackLoop(Playback& playback, std::vector<int32_t> order, const std::vector<double>& durationsMs);

int32_t playbackRate(const Playback& playback);
void initPlayback(Playback& playback);

// Starts play from currentFrame at the time nowMs.
void startPlayback(Playback& playback, int32_t currentFrame, int64_t nowMs);
// Ends play; gives the frame to return to.
int32_t stopPlayback(Playback& playback);
// One rate step down (-1) or up (+1), kept within the table; the frame on screen stays.
void changePlaybackRate(Playback& playback, int step, int32_t shownFrame, int64_t nowMs);

// The frame to show at nowMs for an animation of frameCount frames (frames wrap to 0).
int32_t playbackFrame(const Playback& playback, int32_t frameCount, int64_t nowMs);
// When the next frame comes up, for a loop that waits instead of spinning.
int64_t nextPlaybackStepMs(const Playback& playback, int64_t nowMs);

// What a key does to the player. Space starts play; while playing "<" and ">" (Shift with
// "," and ".") change the rate and any other key stops it.
enum class PlaybackKey { None, Start, Slower, Faster, Stop };
PlaybackKey classifyPlaybackKey(const Playback& playback, const std::string& key);
