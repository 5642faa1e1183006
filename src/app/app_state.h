#pragma once
#include "editor/timeline.h"
#include <cstdint>
#include <optional>
#include <string>
#include "app/pass_log.h"
#include "app/playback.h"
#include "app/project_watch.h"
#include "app/saved_content.h"
#include "document/document.h"
#include "overlay/capture_schedule.h"
#include "overlay/overlay_window.h"
#include "platform/input_state.h"
#include "skeleton/skeleton_module.h"
#include "storage/reference_framing.h"
#include "storage/run_folder.h"
#include "ui/gui.h"
#include "ui/panel.h"

// Whether the work differs from its last save, whether the selection is empty, and the
// passing notice: what the canvas title strip shows, kept between passes because finding
// it out costs a look at every cell.
struct WorkStatus {
  SavedContent savedContent;  // the work as last saved or loaded
  bool unsaved = false;
  bool selectionEmpty = false;
  int32_t historyPosition = -1;
  const Image* mask = nullptr;  // the selection mask looked at last
  std::string notice;           // shown on the canvas strip until noticeEndsMs
  int64_t noticeEndsMs = 0;
};

// Everything the main program owns for the whole run. Released in its destructor, in the
// program's release order, so a run that ends early (a window close in tests) frees it too.
struct RotopixState {
  InputState input;
  OverlayWindow overlay;
  Document document;
  std::string projectName;
  bool projectNamed = false;  // a name was given; until then Ctrl+S asks for one and Ctrl+O does nothing
  bool loadedAtStart = false;
  // The user answered Y at start-up: the run edits frame animation, even when the named
  // project could not be opened, so the skeleton module does not take over the canvas.
  bool animationChosen = false;
  bool skeletonEnabled = false;
  CaptureSchedule captureSchedule;
  bool captureThisPass = false;
  bool logCaptures = false;  // one line on standard error per capture
  bool logTimes = false;     // one line on standard error per costly step (app/step_times.h)
  bool firstPictureShown = false;
  PassLog passLog;
  // Passes run in full since the last input: once the state has settled, passes with
  // nothing new are skipped (the screen would come out the same).
  int32_t settledPasses = 0;
  // Every pass recomputes every panel and redraws the whole screen, as if nothing were
  // known to be unchanged (for checking the passes that only redo what changed).
  bool fullPasses = false;
  PanelSet panels;
  Gui toolsSet;
  Gui colourSet;
  SkeletonModule skeleton;
  Playback playback;
  TimelineDrag timelineDrag;  // a press on the timeline's cells, for the scrub that follows
  // A click stopped playback: the canvas lets the button be until it is let go, so the
  // click that stopped play draws nothing.
  bool canvasWaitsForRelease = false;
  WorkStatus workStatus;
  // The opened project's clip reference when its clip could not be used: saved back as it
  // was, so that the clip can be put right (a project without one saves none).
  std::optional<std::string> unusedClipReference;
  // The framing the opened project keeps, put in place before its setup screen; none for a
  // new animation or a project saved before framings were kept.
  std::optional<ReferenceFraming> keptFraming;
  // This run's folder under temp/ (its snapshots and marker), locked while the run lives.
  RunFolder run;
  FileLayer* runFiles = nullptr;  // what the run folder and the snapshots go through (the system's when null)
  ProjectFileWatch projectWatch;

  RotopixState() = default;
  RotopixState(const RotopixState&) = delete;
  RotopixState& operator=(const RotopixState&) = delete;
  ~RotopixState();
};

// Panel indices of the main window.
constexpr int kCanvasPanel = 0, kColourPanel = 1, kToolsPanel = 2, kTimelinePanel = 3;
constexpr int kSkeletonTimelinePanel = 4, kSkeletonViewPanel = 5;
