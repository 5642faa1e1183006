/*
 * Opening is a swap with a way back: working images of the new size are built in a scratch
 * Document, exchanged with the live ones, and exchanged again if applying the project fails. The
 * first snapshot is recorded only after everything has succeeded.
 */
#include "editor/open_project.h"

#include "editor/history.h"
#include "storage/project_load.h"

bool openProject(Document& document, const std::string& name, std::string* why, std::string* notice) {
  LoadedProject project;
  if (notice) notice->clear();
  if (!readProject("saves", name, project, why)) return false;
  if (notice) *notice = project.notice;
  return openLoadedProject(document, project, why);
}

bool openLoadedProject(Document& document, LoadedProject& project, std::string* why) {
  // Everything is made before the Document changes, so a failure leaves it whole.
  Document fresh;
  fresh.width = project.width;
  fresh.height = project.height;
  if (!createWorkingImages(fresh)) {
    releaseLoadedProject(project);
    if (why) *why = "Could not open project " + project.dir + "/" + project.name + ": there is not enough memory for its working pictures";
    return false;
  }
  swapWorkingImages(document, fresh);
  if (!applyLoadedProject(document, project, why)) {
    // The old images must come back before the destroy below; in the other order the Document's
    // own would be lost.
    swapWorkingImages(document, fresh);
    destroyDocument(fresh);
    releaseLoadedProject(project);
    return false;
  }
  destroyDocument(fresh);
  releaseLoadedProject(project);
  recordHistory(document);
  return true;
}
