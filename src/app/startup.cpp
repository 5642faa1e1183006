#include "app/startup.h"

#include <cstdlib>
#include <filesystem>

#include "app/command_line.h"
#include "app/crash_recovery.h"
#include "app/dialogue.h"
#include "app/display_chooser.h"
#include "app/panel_layout.h"
#include "app/panel_titles.h"
#include "app/project_files.h"
#include "app/step_times.h"
#include "app/video_reference_files.h"
#include "editor/document_edit.h"
#include "editor/open_project.h"
#include "platform/screen.h"
#include "skeleton/skeleton_module.h"

namespace {

// Loading every cell and writing the first snapshot: what a big project costs at start-up.
bool openProjectTimed(RotopixState& s, const std::string& name, std::string* why, std::string* notice) {
  const StepTimer timer = startStep(s.logTimes);
  const bool opened = openProject(s.document, name, why, notice);
  if (opened) logStep(timer, "open");
  return opened;
}

void projectOpened(RotopixState& s, const std::string& name) {
  s.projectName = name;
  s.projectNamed = true;
  s.overlay.width = 2 * s.document.width;
  s.overlay.height = 2 * s.document.height;
  applyKeptFraming(s);
  s.loadedAtStart = true;
  if (!name.empty()) watchProjectFile(s.projectWatch, name);
  if (!name.empty()) tellIfImported(s, name);
}

// The unsaved work of a run that ended without the exit dialogue is offered once in each
// working folder the start-up settles in, before anything writes a snapshot there.
bool offerRecovery(RotopixState& s, std::filesystem::path& offeredIn) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (!offeredIn.empty() && here == offeredIn) return false;
  offeredIn = here;
  if (!recoverUnsavedWork(s)) return false;
  projectOpened(s, "");
  s.projectNamed = false;  // asked at the first save
  return true;
}

// A project named on the command line; one that cannot be used is reported and the
// start-up goes on as if there had been no argument.
void openArgumentProject(RotopixState& s, const std::string& argument, std::filesystem::path& offeredIn) {
  printLine(argument);
  const ProjectArgument given = parseProjectArgument(argument);
  if (!given.usable) {
    tellUser(s.input, given.why, argument);
    return;
  }
  std::error_code ec;
  const std::filesystem::path before = std::filesystem::current_path(ec);
  if (!given.directory.empty()) std::filesystem::current_path(given.directory, ec);  // a failure is ignored
  if (offerRecovery(s, offeredIn)) return;
  std::string why, notice;
  if (openProjectTimed(s, given.name, &why, &notice)) {
    projectOpened(s, given.name);
    if (!notice.empty()) tellUser(s.input, "Opened project " + given.name, notice);
    return;
  }
  if (!given.directory.empty() && !before.empty()) {
    leaveRunFolder(s);
    std::filesystem::current_path(before, ec);
  }
  tellUser(s.input, "Could not open project " + given.name, why);
}

void openTypedProject(RotopixState& s) {
  // Y asked for a frame animation: an empty line is no name, so the question stands;
  // Escape gives up on the project.
  std::string name;
  while (name.empty()) {
    const std::optional<std::string> typed = askLine(s.input, "Enter file name: ");
    if (!typed) return;
    name = *typed;
  }
  s.animationChosen = true;
  std::string why = projectNameProblem(name), notice;
  if (!why.empty()) {
    tellUser(s.input, "Could not use the name " + name, why);
    return;
  }
  if (openProjectTimed(s, name, &why, &notice)) {
    projectOpened(s, name);
    if (!notice.empty()) tellUser(s.input, "Opened project " + name, notice);
    return;
  }
  std::error_code ec;
  if (!std::filesystem::exists("saves/" + name + ".rsc", ec) && !ec) {
    // No such project yet: this is how a new frame animation gets its name.
    tellUser(s.input, "New animation " + name, "Ctrl+S saves it as saves/" + name + ".rsc");
    watchProjectFile(s.projectWatch, name);
    s.projectName = name;
    s.projectNamed = true;
    return;
  }
  tellUser(s.input, "Could not open project " + name, why);
}

}  // namespace

bool startUp(RotopixState& s, const std::string& argument, const RunArguments& video) {
  s.logTimes = std::getenv("ROTOPIX_LOG_TIMES") != nullptr;  // for bench/long_project.sh
  initInputState(s.input);
  if (!chooseDisplay(s.input)) return false;
  initOverlay(s.overlay);
  initDocument(s.document);
  keepVideoReferenceInSaves(s);
  keepFramingInSaves(s);
  s.overlay.width = s.input.screenWidth;
  s.overlay.height = s.input.screenHeight;

  std::filesystem::path offeredIn;
  if (!argument.empty()) openArgumentProject(s, argument, offeredIn);
  if (!s.loadedAtStart) offerRecovery(s, offeredIn);
  if (!s.loadedAtStart && askYesNo(s.input, "Load file: Y/N")) openTypedProject(s);

  const Image* reference = nullptr;
  if (s.loadedAtStart && !s.document.cells.empty() && !s.document.cells[0].empty()) reference = s.document.cells[0][0];
  chooseVideoReference(s, video);
  setUpOverlay(s.overlay, "youtube", s.input, reference);

  if (!s.loadedAtStart) newDocument(s.document, s.overlay.width / 2, s.overlay.height / 2);
  // A project file holds no colours; a loaded one starts with a new document's, or every
  // stroke would be transparent black.
  s.document.primaryColor = 0xFF000000;
  s.document.secondaryColor = 0x00FFFFFF;
  std::string toolsNote, colourNote;
  loadGui(s.toolsSet, "tools", &toolsNote);
  loadGui(s.colourSet, "color", &colourNote);
  if (!toolsNote.empty() || !colourNote.empty())
    tellUser(s.input, "Parts of gui/ were not read",
             toolsNote + (toolsNote.empty() || colourNote.empty() ? "" : "; ") + colourNote);
  setBackgroundColour(kKeyColour);
  createMainPanels(s.panels, s.input.screenWidth, s.input.screenHeight);
  s.document.canvasPanel = &s.panels.panels[kCanvasPanel];
  // A prompt in the middle of a pass shows over the panels as this pass left them, in full
  // passes too, so both show the same under it.
  screen().beforeDrawingOutside = [&s] {
    if (!panelsChangedSinceShown(s.panels)) return;
    if (s.fullPasses) drawPanelsInFull(s.panels);
    else drawPanels(s.panels);
  };

  s.skeletonEnabled = !s.loadedAtStart && !s.animationChosen;
  // A frame-animation run has no use for the skeleton panels: the desktop shows there instead.
  s.panels.panels[kSkeletonTimelinePanel].hidden = !s.skeletonEnabled;
  s.panels.panels[kSkeletonViewPanel].hidden = !s.skeletonEnabled;
  initSkeletonModule(s.skeleton);
  if (s.skeletonEnabled)
    skeletonSetup(s.skeleton, s.document, s.panels.panels[kSkeletonViewPanel], s.panels.panels[kSkeletonTimelinePanel]);
  forceCapture(s.captureSchedule);
  initPlayback(s.playback);
  markSaved(s);
  // Recovered work (loaded, but under no name) has never been saved as a project.
  if (s.loadedAtStart && !s.projectNamed) s.workStatus.savedContent = SavedContent{};
  // For measuring how often the reference is copied (bench/idle_cpu.sh).
  s.logCaptures = std::getenv("ROTOPIX_LOG_CAPTURES") != nullptr;
  // For measuring passes and presents while drawing (bench/stroke_presents.sh).
  s.passLog.on = std::getenv("ROTOPIX_LOG_PASSES") != nullptr;
  keepRunMarkerCurrent(s);
  return true;
}
