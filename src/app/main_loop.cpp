#include "app/main_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/crash_recovery.h"
#include "app/dialogue.h"
#include "app/panel_layout.h"
#include "app/panel_titles.h"
#include "app/playback.h"
#include "app/step_times.h"
#include "app/project_files.h"
#include "app/layer_frame_keys.h"
#include "app/play_loop.h"
#include "app/tool_keys.h"
#include "editor/layer_edit.h"
#include "editor/canvas.h"
#include "editor/colour_panel.h"
#include "editor/history.h"
#include "editor/selection.h"
#include "editor/timeline.h"
#include "editor/view_part.h"
#include "platform/screen.h"
#include "skeleton/skeleton_module.h"
#include "storage/project_paths.h"
#include "ui/panel_input_key.h"

namespace {

constexpr char kCtrlS = 19, kCtrlO = 15, kCtrlR = 18, kCtrlY = 25;

Panel& panel(RotopixState& s, int index) { return s.panels.panels[index]; }
// Every key of the loop is the canvas panel's: it acts only while the canvas is in front.
// The panels are routed after the canvas step (routePanelInput), so what this gives before
// that is the key routed in the previous pass: ",", ".", "[", "]" and, inside editCanvas,
// Ctrl+Z, Ctrl+Y, Ctrl+C and Ctrl+V act one pass after their key came. After the routing it
// is this pass's key (playback, tool, zoom and view keys, project keys).
const std::string& canvasKey(RotopixState& s) { return panel(s, kCanvasPanel).lastKey; }

bool videoSteppingOn(const RotopixState& s) { return !s.toolsSet.checkBoxes.empty() && s.toolsSet.checkBoxes[0].checked; }

// The reference follows the frame on show, however the frame was changed.
void followReference(RotopixState& s) {
  if (s.overlay.source) s.overlay.source->showAnimationFrame(s.document.currentFrame);
}

void takeCapture(RotopixState& s) {
  capture(s.overlay);
  captureTaken(s.captureSchedule, monotonicMs());
  if (s.logCaptures) std::fprintf(stderr, "capture\n");
}

void captureVideo(RotopixState& s) {
  // A clip told of a new frame just now may have its picture already.
  if (!s.captureThisPass && referenceHasNewPicture(s.overlay)) s.captureThisPass = true;
  if (!s.captureThisPass) return;
  takeCapture(s);
}

// A clip told of the frame a key has just moved to often holds its picture already: taken
// now, it shows with the cell in the same present instead of one pass later.
void followSteppedFrame(RotopixState& s, int32_t frameBefore) {
  if (s.document.currentFrame == frameBefore) return;
  followReference(s);
  if (referenceHasNewPicture(s.overlay)) takeCapture(s);
}

// The player sets the frame from the clock; the video window is never stepped for it.
void stepPlayback(RotopixState& s) {
  if (s.playback.playing) s.document.currentFrame = playbackFrame(s.playback, frameCount(s.document), monotonicMs());
}

// No tool acts on the canvas while it plays, nor for the click that stopped it until the
// button is let go.
CanvasMouse canvasMouseWhilePlaying(RotopixState& s) {
  const MouseState& m = s.input.mouse;
  if (s.canvasWaitsForRelease && !m.leftHeld && !m.rightHeld && !m.middleHeld) s.canvasWaitsForRelease = false;
  return s.playback.playing || s.canvasWaitsForRelease ? CanvasMouse::Ignored : CanvasMouse::Live;
}

// Space plays; while playing "<" and ">" change the rate and any other key or a click stops
// play at the frame where it began. The key is used up here, so it does nothing else.
void playbackKeys(RotopixState& s) {
  Playback& p = s.playback;
  Document& d = s.document;
  const MouseState& m = s.input.mouse;
  if (p.playing && (m.leftPressed || m.rightPressed || m.middlePressed)) {
    d.currentFrame = stopPlayback(p);
    s.canvasWaitsForRelease = true;
  }
  Panel& canvas = panel(s, kCanvasPanel);
  switch (classifyPlaybackKey(p, canvas.lastKey)) {
    case PlaybackKey::None: return;
    case PlaybackKey::Start:
      choosePlaybackLoop(p, d);
      startPlayback(p, d.currentFrame, monotonicMs());
      break;
    case PlaybackKey::Slower: changePlaybackRate(p, -1, d.currentFrame, monotonicMs()); break;
    case PlaybackKey::Faster: changePlaybackRate(p, 1, d.currentFrame, monotonicMs()); break;
    case PlaybackKey::Stop: d.currentFrame = stopPlayback(p); break;
  }
  canvas.lastKey.clear();
}

// Tab brings the next panel to the front, Shift+Tab puts every panel back where it started:
// a panel lost behind another or off the screen is never out of reach. Whichever panel is in
// front, the key does nothing else.
void panelOrderKeys(RotopixState& s) {
  const std::string& key = s.input.lastKey;
  if (key != "\t" && key != kKeyShiftTab) return;
  if (key == "\t") {
    bringNextPanelForward(s.panels);
  } else {
    restoreMainPanels(s.panels, s.input.screenWidth, s.input.screenHeight);
  }
  for (Panel& p : s.panels.panels) p.lastKey.clear();
}

void frameKeys(RotopixState& s) {
  Document& d = s.document;
  const std::string& key = canvasKey(s);
  if (key == "," && d.currentFrame > 0) {
    if (videoSteppingOn(s)) stepReference(s.overlay, s.input, StepDirection::Back);
    --d.currentFrame;
    forceCapture(s.captureSchedule);  // the next pass shows the stepped video
  }
  if (key == "." && d.currentFrame < lastFrameIndex(d)) {
    if (videoSteppingOn(s)) stepReference(s.overlay, s.input, StepDirection::Forward);
    ++d.currentFrame;
    forceCapture(s.captureSchedule);
  }
  // Ctrl+R: the player's window back where the frame on show wants it.
  if (key == std::string(1, kCtrlR) && !referenceIsClip(s.overlay)) {
    bringPlayerInStep(s.overlay, s.input, d.currentFrame);
    forceCapture(s.captureSchedule);
  }
}

void layerKeys(RotopixState& s) {
  const std::string& key = canvasKey(s);
  if (key == "[") --s.document.currentLayer;
  if (key == "]") ++s.document.currentLayer;
}

void clampPosition(Document& d) {
  if (d.currentFrame > lastFrameIndex(d)) d.currentFrame = lastFrameIndex(d);
  if (d.currentFrame < 0) d.currentFrame = 0;
  if (d.currentLayer > lastLayerIndex(d)) d.currentLayer = lastLayerIndex(d);
  if (d.currentLayer < 0) d.currentLayer = 0;
}

void skeletonPanels(RotopixState& s) {
  // Hidden in a frame-animation run: nothing to draw that anyone sees.
  if (!s.skeletonEnabled) return;
  skeletonPass(s.skeleton, s.input, s.overlay);
}

void toolsPanel(RotopixState& s) {
  Panel& tools = panel(s, kToolsPanel);
  showCurrentToolButton(s.toolsSet, s.document.tool);
  const int32_t clicked = updateGui(s.toolsSet, tools.mouse);
  PanelInputKey key;
  addPanelImage(key, tools);
  addGuiState(key, s.toolsSet);
  if (panelInputsChanged(tools, std::move(key))) {
    clearPanelImage(tools);
    drawGui(s.toolsSet, tools.image);
    settlePanelDamage(tools);
  }
  applyToolsButton(s.document, clicked + 1);
}

void canvasViewKeys(RotopixState& s) {
  const std::string& key = canvasKey(s);
  if (key == kOnionTintKey) s.document.onionTinted = !s.document.onionTinted;
  if (key == kOnionKey) s.document.onion.on = !s.document.onion.on;
  if (key == kGridKey) s.document.pixelGrid = !s.document.pixelGrid;
  if (key == kOnionRangeKey) s.document.onion.range = s.document.onion.range % OnionSkin::kMaxRange + 1;
  if (key == kDropSelectionKey) dropSelection(s.document);
}

void wrapFrame(Document& d) {
  if (d.currentFrame > lastFrameIndex(d) || d.currentFrame < 0) d.currentFrame = 0;
}

void projectKeys(RotopixState& s) {
  const std::string& key = canvasKey(s);
  if (key.empty()) return;
  const StepTimer timer = startStep(s.logTimes);
  if (key[0] == kCtrlS) {
    if (saveCurrentProject(s)) {
      markSaved(s);
      showNotice(s, "saved saves/" + s.projectName + ".rsc");
      logStep(timer, "save");
    }
  } else if (key[0] == kCtrlO) {
    if (reloadCurrentProject(s)) markSaved(s);
    logStep(timer, "reload");
  }
}

// A snapshot that could not be written is left without its project file (recordHistory
// writes them under temp), so undo cannot come back to that change: the user is told, once
// for a run of failures rather than at every stroke while the disk stays full.
bool snapshotWritten(const Document& d, int32_t number) { return historySnapshotWritten(d, number); }
// Undo and redo only land on snapshots that exist, so a missing one at the new position was
// just recorded and failed.
void reportFailedSnapshot(RotopixState& s, int32_t positionBefore) {
  const int32_t p = s.document.historyPosition;
  if (p <= positionBefore || snapshotWritten(s.document, p) || (p > 1 && !snapshotWritten(s.document, p - 1))) return;
  // The save's own words come last: they end with the system's reason.
  tellUser(s.input, "Could not save an undo snapshot",
           "undo cannot return to this change. " +
               (s.document.historyFailure.empty() ? s.document.historyFolder + "/" + historySnapshotName(p) + " could not be written"
                                                  : s.document.historyFailure));
}

void presentPanels(RotopixState& s) {
  const StepTimer timer = startStep(s.logTimes && !s.firstPictureShown);
  lockScreen();
  // The full pass is the reference the incremental screen is checked against.
  if (s.fullPasses) drawPanelsInFull(s.panels);
  else drawPanels(s.panels);
  unlockScreen();
  logStep(timer, "first-picture");
  s.firstPictureShown = true;
}

// Times the canvas step (strokes, undo, redo) when it moved the history.
void editCanvasTimed(RotopixState& s, CanvasMouse mouse) {
  const int32_t before = s.document.historyPosition;
  const bool redoKey = canvasKey(s) == std::string(1, kCtrlY);
  const StepTimer timer = startStep(s.logTimes);
  if (editCanvas(s.document, s.input, s.overlay, mouse)) showNotice(s, "locked: Ctrl+L unlocks " + layerLabel(s.document, s.document.currentLayer));
  logStep(timer, historyStepName(before, s.document.historyPosition, redoKey));
}

// The tools panel's buttons insert frames and add layers, each a snapshot.
void toolsPanelTimed(RotopixState& s) {
  const int32_t before = s.document.historyPosition;
  const StepTimer timer = startStep(s.logTimes);
  toolsPanel(s);
  logStep(timer, historyStepName(before, s.document.historyPosition, false));
}

bool buttonHeld(const MouseState& m) { return m.leftHeld || m.rightHeld || m.middleHeld; }

// Input, a held key or button, or a picture to copy: the pass has something new to work on.
// Input held back for the next pass still waits, so that pass runs before the loop idles.
bool userInputWaits(RotopixState& s) { return inputWaiting() || anyKeyHeld() || buttonHeld(s.input.mouse); }
bool passHasInput(RotopixState& s) { return s.captureThisPass || userInputWaits(s); }

// Nothing new and the state settled: a full pass would show the same screen again. A pass
// right after input runs in full twice, so that what the input set off (a released button,
// a finished drag) has come to rest first. A playing skeleton changes by itself.
bool passCanBeSkipped(RotopixState& s, bool hasInput) {
  if (s.fullPasses || hasInput || s.settledPasses < 2) return false;
  if (s.skeletonEnabled && s.skeleton.play) return false;
  if (s.playback.playing || !s.workStatus.notice.empty()) return false;
  return screen().drawnOutside.empty();
}

// The longest idle wait: Escape and every other key wake it at once, so this only bounds
// how long a missed wake-up could last.
constexpr int kLongestIdleWaitMs = 250;

// Until the next input, change report or deadline: a held-back present, a timed capture,
// or, while the state has not settled, the next pass at the display's pace.
void waitForNextPass(RotopixState& s) {
  // The canvas's keys act in the pass after the one that routed them: that pass runs at
  // once, so a key shows as soon as the work allows, not a refresh later.
  if (!canvasKey(s).empty()) return;
  // A pass cannot be shown before the next refresh, so the input that comes sooner waits for
  // it: a fast pointer costs one pass per refresh instead of one per move. Input that came
  // meanwhile is taken at once and shown together with whatever waits to be shown.
  if (waitForPresentSlot() && inputWaiting()) return;
  const int64_t now = monotonicMs();
  int64_t wait = kLongestIdleWaitMs;
  if (s.settledPasses < 2 || (s.skeletonEnabled && s.skeleton.play)) wait = 1000 / 60;
  if (s.playback.playing) wait = std::min(wait, nextPlaybackStepMs(s.playback, now) - now);
  if (!s.workStatus.notice.empty()) wait = std::min(wait, s.workStatus.noticeEndsMs - now);
  // A clip file's pictures come from its decoder, which cannot wake the wait: look often.
  if (referenceIsClip(s.overlay)) wait = std::min<int64_t>(wait, 1000 / 60);
  const int capture = captureDueInMs(s.captureSchedule, now);
  if (capture >= 0) wait = std::min<int64_t>(wait, capture);
  waitForInput(int(std::max<int64_t>(wait, 0)));
}

}  // namespace

bool runPass(RotopixState& s) {
  // A player's window that closed is looked for again; found, it is copied at once.
  if (findClosedVideoWindow(s.overlay, s.document.currentFrame, monotonicMs())) forceCapture(s.captureSchedule);
  s.captureThisPass = captureDue(s.captureSchedule, s.overlay, keyHeld(kScanKey1), monotonicMs());
  const bool hasInput = passHasInput(s);
  if (passCanBeSkipped(s, hasInput)) {
    if (s.skeletonEnabled) skeletonIdlePass(s.skeleton);
    waitForNextPass(s);
    return !keyHeld(kScanEscape) && !s.skeleton.quitAsked;
  }
  passBegins(s.passLog);
  // A new picture of the player sets nothing else off: shown in its own pass, it needs no
  // passes after it to settle, so a playing clip costs one pass a frame.
  s.settledPasses = userInputWaits(s) ? 0 : s.settledPasses + 1;
  if (s.fullPasses) {
    for (Panel& p : s.panels.panels) forgetPanelDrawing(p);
    forgetComposedView(s.document);
    s.skeleton.viewShown = {};
  }
  const int32_t historyBefore = s.document.historyPosition;
  const int32_t frameBefore = s.document.currentFrame;
  const StepTimer passTimer = startStep(s.logTimes);
  pollKeys(s.input);
  stepPlayback(s);  // first, so a clip reference shows the played frame in the same pass
  followReference(s);
  captureVideo(s);
  frameKeys(s);
  layerKeys(s);
  clampPosition(s.document);
  followSteppedFrame(s, frameBefore);
  editCanvasTimed(s, canvasMouseWhilePlaying(s));
  routePanelInput(s.panels, s.input);
  panelOrderKeys(s);
  playbackKeys(s);
  // Not while playing: a click there stops play (above) and goes nowhere.
  if (!s.playback.playing && !s.canvasWaitsForRelease) timelineInput(s.document, panel(s, kTimelinePanel), s.timelineDrag);
  clampPosition(s.document);
  drawTimeline(s.document, panel(s, kTimelinePanel), referenceFrameLimit(s.overlay));
  colourPanelPass(s.document, s.input, panel(s, kColourPanel), s.colourSet, canvasKey(s));
  skeletonPanels(s);
  toolsPanelTimed(s);
  applyToolKey(s.document, canvasKey(s));
  applyTipKey(s.document, canvasKey(s));
  applyZoomKey(s.document, canvasKey(s));
  canvasViewKeys(s);
  layerFrameKeys(s, canvasKey(s));
  wrapFrame(s.document);
  projectKeys(s);
  keepRunMarkerCurrent(s);
  reportFailedSnapshot(s, historyBefore);
  updatePanelTitles(s);
  presentPanels(s);
  // What moving to another frame costs, drawing it included.
  if (s.document.currentFrame != frameBefore && s.document.historyPosition == historyBefore)
    logStep(passTimer, "frame-step");
  passWaits(s.passLog);
  waitForNextPass(s);
  passEnds(s.passLog);
  return !keyHeld(kScanEscape) && !s.skeleton.quitAsked;
}

void runMainLoop(RotopixState& s) {
  while (runPass(s)) {
  }
}
