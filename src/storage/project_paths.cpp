/*
 * Joins strings into a project's paths without touching the disk or checking the arguments, so a
 * name should pass projectNameRefusal before it is used in them. Cell paths reuse cellPngName,
 * which keeps a cell's plain and scaled copies under one file name.
 */
#include "storage/project_paths.h"

#include "storage/name_text.h"

std::string projectFilePath(const std::string& dir, const std::string& name) { return dir + "/" + name + ".rsc"; }

std::string projectFolderPath(const std::string& dir, const std::string& name) { return dir + "/" + name; }

// Frame 2, layer 0 of "cat" gives "cat0_2.png": the arguments come in the opposite order to the
// numbers in the name.
std::string cellPngName(const std::string& name, int frame, int layer) {
  return name + std::to_string(layer) + "_" + std::to_string(frame) + ".png";
}

std::string cellPngPath(const std::string& dir, const std::string& name, int frame, int layer) {
  return dir + "/" + name + "/" + cellPngName(name, frame, layer);
}

std::string scaledCellPngPath(const std::string& dir, const std::string& name, int frame, int layer) {
  return dir + "/" + name + "/scaled/" + cellPngName(name, frame, layer);
}

std::string legacyMarkerPath(const std::string& dir, const std::string& name) { return dir + "/" + name + "/old/old.txt"; }

// The same cell is "cat2_0.bmp" here.
std::string legacyCellBmpPath(const std::string& dir, const std::string& name, int frame, int layer) {
  return dir + "/" + name + "/old/" + name + std::to_string(frame) + "_" + std::to_string(layer) + ".bmp";
}

bool projectNameAcceptable(const std::string& name) { return projectNameRefusal(name).empty(); }

// The first failing test supplies the message; an empty result means accepted.
std::string projectNameRefusal(const std::string& name) {
  if (name.empty()) return "no name was given";
  // ".." is refused anywhere, even in "a..b", while a single dot inside "v1.2" passes.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name == ".") {
    return "a name may not hold \"/\", \"\\\" or \"..\"";
  }
  if (std::string text = nameTextRefusal(name); !text.empty()) return text;
  if (name.size() > kMaxProjectNameBytes)
    return "the name is " + std::to_string(name.size()) + " bytes long, more than the " +
           std::to_string(kMaxProjectNameBytes) + " a project name may have";
  return "";
}
