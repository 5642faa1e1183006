#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Player frames typed per animation frame.
constexpr int32_t kPlayerFramesPerStep = 3;

// What rotopix knows of the player's place, counted in player frames from where it stood
// when the setup screen ended: animation frame f is in step at kPlayerFramesPerStep x f.
struct PlayerSteps {
  int64_t at = 0;  // frames the typed keys moved the player (each key counted once it showed)
  // Where a key showed nothing new, so the player stood at its first or last frame (or did
  // not answer): keys beyond are not typed again.
  std::optional<int64_t> first, last;
  std::string notice;  // the last step's trouble, for the status strip; empty when it went well
  bool closed = false;  // the player's window went away: no keys are typed until it is back
};

// "video 3 frames behind: Ctrl+R" when the player is not where `frame` wants it, and the
// last step's trouble; empty when all is well.
std::string playerStepStatus(const PlayerSteps& steps, int32_t frame);
