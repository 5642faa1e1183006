#include "app/panel_titles.h"

#include "app/status_line.h"
#include "editor/selection.h"
#include "platform/screen.h"
#include "skeleton/editor_widgets.h"

namespace {
constexpr int64_t kNoticeMs = 2000;

// Keys that only move about or change the view, the tool or the colour: stepping through
// the frames with "," and "." costs no look at every cell.
bool keyLeavesWorkAlone(const std::string& key) {
  static const std::string kKeys = ",.[]-=pfgbeklcosmqwtuU0{}B <>";
  return key.size() == 1 && kKeys.find(key[0]) != std::string::npos;
}

// Edits come from keys, button releases and undo steps; a pass with none of them (mouse
// moves, playback, waiting) cannot have changed the cells or the selection.
bool workMayHaveChanged(const RotopixState& s) {
  const MouseState& m = s.input.mouse;
  const bool editKey = !s.input.lastKey.empty() && !keyLeavesWorkAlone(s.input.lastKey);
  return editKey || m.leftReleased || m.rightReleased || m.middleReleased ||
         s.document.historyPosition != s.workStatus.historyPosition || s.document.selectionMask != s.workStatus.mask;
}

void setTitle(Panel& panel, const std::string& text) {
  if (panel.title != text) panel.title = text;
}

void skeletonTitles(RotopixState& s) {
  SkeletonModule& m = s.skeleton;
  const int32_t frames = m.lastFrame + 1;
  const Bone* bone = currentBone(m);
  setTitle(s.panels.panels[kSkeletonViewPanel],
           skeletonViewStatus(m.currentBone, bone ? bone->name : std::string(), m.currentFrame, frames));
  setTitle(s.panels.panels[kSkeletonTimelinePanel], skeletonTimelineStatus(m.currentFrame, frames, m.play != 0, m.playDelay));
}
}  // namespace

void markSaved(RotopixState& s) {
  s.workStatus.savedContent = contentOf(s.document);
  s.workStatus.unsaved = false;
}

void showNotice(RotopixState& s, const std::string& text) {
  s.workStatus.notice = text;
  s.workStatus.noticeEndsMs = monotonicMs() + kNoticeMs;
}

void updatePanelTitles(RotopixState& s) {
  if (s.panels.panels.size() <= size_t(kSkeletonViewPanel)) return;
  WorkStatus& t = s.workStatus;
  if (workMayHaveChanged(s)) {
    t.unsaved = contentOf(s.document) != t.savedContent;
    t.selectionEmpty = selectionHoldsNothing(s.document.selectionMask);
    t.historyPosition = s.document.historyPosition;
    t.mask = s.document.selectionMask;
  }
  if (!t.notice.empty() && monotonicMs() >= t.noticeEndsMs) t.notice.clear();

  CanvasStatus status;
  status.projectName = s.projectNamed ? s.projectName : std::string();
  status.unsaved = t.unsaved;
  status.selectionEmpty = t.selectionEmpty;
  status.onionTinted = s.document.onionTinted;
  status.onionRange = s.document.onion.on ? s.document.onion.range : 0;
  status.playingRate = s.playback.playing ? playbackRate(s.playback) : 0;
  status.notice = t.notice;
  // The canvas's strip is never covered, unlike the timeline's, which the canvas overlaps on
  // a large monitor: the clip frame on show belongs here.
  const std::string clip = s.overlay.source ? s.overlay.source->frameLabel(s.document.currentFrame) : std::string();
  status.reference = clip;
  // With the player's window, whether it is where the frame wants it.
  if (!referenceIsClip(s.overlay) && s.overlay.videoWindow != kNoWindow &&
      (!screen().desktop || s.overlay.videoWindow != screen().desktop->desktopWindow()))
    status.reference = playerStepStatus(s.overlay.playerSteps, s.document.currentFrame);
  setTitle(s.panels.panels[kCanvasPanel], canvasStatusText(s.document, status));
  setTitle(s.panels.panels[kColourPanel], "colour");
  setTitle(s.panels.panels[kToolsPanel], "tools");
  // With a clip as the reference, the clip frame on show (and when the clip has ended).
  setTitle(s.panels.panels[kTimelinePanel], clip.empty() ? "timeline" : "timeline  " + clip);
  if (s.skeletonEnabled) skeletonTitles(s);
}
