#include "app/exit_dialogue.h"

#include "app/dialogue.h"
#include "app/project_files.h"
#include "platform/screen.h"
#include "storage/project_save.h"

void exitDialogue(RotopixState& s) {
  clearScreen();
  if (!askYesNo(s.input, "Save file: Y/N")) return;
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
      if (why.empty() && saveProject(s.document, "saves", name, exportScaled, &why)) return;
      tellUser(s.input, "Could not save project " + name, why);
    }
    name = askLine(s.input, "Enter file name: ").value_or("");
  }
}
