#include "app/exit_dialogue.h"

#include "app/dialogue.h"
#include "app/project_files.h"
#include "app/saved_content.h"
#include "app/step_times.h"
#include "platform/screen.h"
#include "storage/project_save.h"

namespace {
// The project is already saved: a failure here is told once, and the user is not sent back
// to save again (with the export still on, every retry would fail the same way).
void exportScaledFrames(RotopixState& s, const std::string& name) {
  std::string why;
  const auto showProgress = [&](int done, int total) {
    showPrompt(s.input, "Exporting " + std::to_string(done) + " of " + std::to_string(total));
    flushScreen();
  };
  showProgress(0, frameCount(s.document) * layerCount(s.document));
  SaveOptions options;
  options.exportScaled = true;
  options.progress = showProgress;
  const StepTimer timer = startStep(s.logTimes);
  if (saveProject(s.document, "saves", name, options, &why)) {
    logStep(timer, "export");
    return;
  }
  const std::string prefix = "Could not save project saves/" + name + ": ";
  if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
  tellUser(s.input, "Project " + name + " saved; scaled frames not exported", why);
}
}  // namespace

void exitDialogue(RotopixState& s) {
  clearScreen();
  // N throws away what changed since the last save only when that is asked for twice.
  while (!askYesNo(s.input, "Save file: Y/N")) {
    if (contentOf(s.document) == s.workStatus.savedContent || askYesNo(s.input, "Quit without saving? Y/N")) return;
  }
  // Escape at the name is no name: the user is asked whether to quit without saving.
  std::string name = askLine(s.input, "Enter file name: ").value_or("");
  bool asked = false, exportScaled = false;
  for (;;) {
    if (name.empty()) {
      if (askYesNo(s.input, "Quit without saving? Y/N")) return;
    } else {
      if (!asked) {
        exportScaled = askAnyKeyYes(s.input, "Export scaled frames: Y/N");
        asked = true;
      }
      s.projectName = name;
      s.projectNamed = true;
      std::string why = projectNameProblem(name);
      // The project is saved first and on its own: a failed export must not cost the drawing.
      const StepTimer timer = startStep(s.logTimes);
      if (why.empty() && saveUserProject(s, name, &why)) {
        logStep(timer, "exit-save");
        if (exportScaled) exportScaledFrames(s, name);
        return;
      }
      tellUser(s.input, "Could not save project " + name, why);
    }
    name = askLine(s.input, "Enter file name: ").value_or("");
  }
}
