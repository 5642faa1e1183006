/*
 * Saves and reloads the current project in the saves folder, and reports failures and imports in
 * the window. A save passes a name check, a check for changes by another run and the write itself;
 * the first to refuse fills `why`, which saveCurrentProject shows. A successful save or load then
 * notes the file's stamp in projectWatch, which the next save compares against.
 */
#include "app/project_files.h"

#include <cctype>

#include "app/command_line.h"
#include "app/dialogue.h"
#include "storage/legacy_marker.h"
#include "storage/name_text.h"
#include "storage/project_load.h"
#include "storage/project_save.h"

std::string projectNameProblem(const std::string& name) {
  if (name.empty()) return "No name given";
  if (!isPlainProjectName(name)) return "A name may not hold / or \\ or be . or ..";
  std::string text = nameTextRefusal(name);
  // toupper is undefined for negative values, and a char above 127 can be one, hence the cast.
  if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

bool saveUserProject(RotopixState& s, const std::string& name, std::string* why) {
  if (projectFileChangedElsewhere(s.projectWatch, name) &&
      !askYesNo(s.input, "saves/" + name + ".rsc was changed by another run. Overwrite? Y/N")) {
    if (why) *why = "saves/" + name + ".rsc was left as the other run saved it";
    return false;
  }
  if (!saveProject(s.document, "saves", name, false, why)) return false;
  // Noted only after the write, or this run's own save would look like another run's next time.
  watchProjectFile(s.projectWatch, name);
  // Every cell is PNG now: the old bitmaps must not come back at the next load.
  std::string reason;
  // The project file is already written here, so a marker that cannot be renamed is reported and
  // the save still counts as done.
  if (!retireLegacyMarker("saves", name, &reason))
    tellUser(s.input, "Saved " + name + ", but saves/" + name + "/old/old.txt could not be renamed",
             "the next load would read the old bitmaps again; rename or remove that file: " + reason);
  return true;
}

void tellIfImported(RotopixState& s, const std::string& name) {
  if (!legacyMarkerPresent("saves", name)) return;
  const std::vector<std::string> unreadable =
      unreadableLegacyBitmaps("saves", name, frameCount(s.document), layerCount(s.document));
  std::string detail;
  constexpr size_t kNamed = 8;  // the message names this many and counts the rest
  for (size_t i = 0; i < unreadable.size() && i < kNamed; ++i) detail += (i ? ", " : "") + unreadable[i];
  // With 10 unreadable bitmaps, 8 are named and the text ends in " and 2 more".
  if (unreadable.size() > kNamed) detail += " and " + std::to_string(unreadable.size() - kNamed) + " more";
  if (!detail.empty()) detail = "Could not read (left empty): " + detail;
  tellUser(s.input, "Imported old bitmaps of " + name + "; saving stores them as PNG", detail);
}

bool saveCurrentProject(RotopixState& s) {
  bool justNamed = false;
  if (!s.projectNamed) {
    const std::string name = askLine(s.input, "Enter file name: ").value_or("");  // Escape: no save
    // An empty line ends here just as Escape does, with no message.
    if (name.empty()) return false;
    s.projectName = name;
    s.projectNamed = justNamed = true;
  }
  std::string why = projectNameProblem(s.projectName);
  if (why.empty() && saveUserProject(s, s.projectName, &why)) return true;
  tellUser(s.input, "Could not save project " + s.projectName, why);
  // A name that just failed is not kept, so the next Ctrl+S asks again.
  if (justNamed) {
    s.projectName.clear();
    s.projectNamed = false;
  }
  return false;
}

bool reloadCurrentProject(RotopixState& s) {
  if (!s.projectNamed) return false;
  std::string why, notice;
  // A failed load returns before the watch is renewed, so the stamp still belongs to the file last
  // opened or saved.
  if (!loadProject(s.document, "saves", s.projectName, &why, &notice)) {
    tellUser(s.input, "Could not load project " + s.projectName, why);
    return false;
  }
  watchProjectFile(s.projectWatch, s.projectName);
  if (!notice.empty()) tellUser(s.input, "Loaded project " + s.projectName, notice);
  tellIfImported(s, s.projectName);
  return true;
}
