/*
 * Finds the picture for a bone and decides which folder the Document paints. Part i is frame i of
 * the Document, and its layer 0 cell takes precedence over the skin's own picture, since painting
 * may live there until selectFolder copies it back. The skin owns the pictures in images and
 * blank; column holds the same pointers, lent out.
 */
#include "skin.h"

#include <cctype>
#include "editor/document_edit.h"
#include "platform/draw.h"
#include "skeleton/safe_names.h"

int partCount(const Skin& skin) { return static_cast<int>(skin.partNames.size()); }
int folderCount(const Skin& skin) { return static_cast<int>(skin.folders.size()); }

// column is cleared without destroying anything, because its pointers were freed through images.
// skin.document stays set.
void releaseSkin(Skin& skin) {
  for (auto& perFolder : skin.images)
    for (Image* image : perFolder) destroyImage(image);
  destroyImage(skin.blank);
  skin.images.clear();
  skin.column.clear();
  skin.folders.clear();
  skin.partNames.clear();
  skin.partFiles.clear();
  skin.notLoadedWhole.clear();
  skin.loadedFiles.clear();
  skin.name.clear();
  skin.blank = nullptr;
  skin.currentFolder = 0;
}

namespace {
// The Document's cell for part i, when the Document still holds one there.
Image* documentCell(const Skin& skin, int part) {
  const Document* d = skin.document;
  if (!d || part >= frameCount(*d) || d->cells[part].empty()) return nullptr;
  return d->cells[part][0];
}

Image* folderImage(const Skin& skin, int part, int folder) {
  if (part < 0 || part >= static_cast<int>(skin.images.size())) return nullptr;
  const auto& perFolder = skin.images[part];
  if (folder < 0 || folder >= static_cast<int>(perFolder.size())) return nullptr;
  return perFolder[folder];
}

// Case is ignored, because on a case-blind disk Arm.png and arm.png are one file; `except` lets a
// part change just the case of its own name.
bool fileNameTaken(const Skin& skin, int except, const std::string& file) {
  for (int j = 0; j < partCount(skin); ++j)
    if (j != except && sameIgnoringCase(skin.partFiles[j], file)) return true;
  return false;
}
}  // namespace

namespace {
int matchingPart(const Skin& skin, const std::string& boneName) {
  for (int i = 0; i < partCount(skin); ++i)
    if (sameIgnoringCase(skin.partNames[i], boneName)) return i;
  return -1;
}
}  // namespace

Image* partImage(const Skin& skin, const std::string& boneName) {
  const int i = matchingPart(skin, boneName);
  if (i < 0) return skin.blank;
  if (Image* cell = documentCell(skin, i)) return cell;
  if (Image* own = folderImage(skin, i, skin.currentFolder)) return own;
  return skin.blank;
}

void namePartFile(Skin& skin, const std::string& boneName) {
  const int i = matchingPart(skin, boneName);
  if (i < 0) return;
  // The saved file follows the bone's spelling, unless that would be an unsafe name
  // or make two parts write the same file.
  const std::string renamed = boneName + ".png";
  if (isPlainFileName(renamed) && !fileNameTaken(skin, i, renamed)) skin.partFiles[i] = renamed;
}

Image* findPartImage(Skin& skin, const std::string& boneName) {
  namePartFile(skin, boneName);
  return partImage(skin, boneName);
}

// Storing back comes first, while currentFolder still names the folder that was painted. A folder
// out of range changes nothing and copies nothing back.
void selectFolder(Skin& skin, int32_t folder, bool storeBack) {
  if (folder < 0 || folder >= folderCount(skin)) return;
  if (storeBack) {
    for (int i = 0; i < partCount(skin); ++i) {
      Image* cell = documentCell(skin, i);
      Image* own = folderImage(skin, i, skin.currentFolder);
      // When the Document shows the skin's own Image there is nothing to copy; a copy is needed
      // only when the cell holds a different one.
      if (cell && own && cell != own) {
        blitCopy(own, cell, 0, 0);
        markCellChanged(skin.document->changes, own);
      }
    }
  }
  skin.currentFolder = folder;
  skin.column.assign(partCount(skin), nullptr);
  for (int i = 0; i < partCount(skin); ++i) skin.column[i] = folderImage(skin, i, folder);
  if (!skin.document || skin.column.empty()) return;
  attachImageList(*skin.document, skin.column);
  // The Document's frame picks the part; keep it on one that exists.
  Document& d = *skin.document;
  if (d.currentFrame > lastFrameIndex(d)) d.currentFrame = lastFrameIndex(d);
  // Covers a Document whose last frame index is negative.
  if (d.currentFrame < 0) d.currentFrame = 0;
  d.currentLayer = 0;
}
