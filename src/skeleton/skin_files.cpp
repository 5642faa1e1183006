/*
 * Loads and saves a skin: a folder list, a part list, and one picture for each part in each
 * folder. A load builds the whole new set in local lists, hands it to the skin and the Document,
 * and only then frees the old pictures. For every picture that did not come whole from its file it
 * records the reason, and a save looks those reasons up through keptReason to leave such files
 * alone. Problems with single entries are gathered in Notes and the work goes on; the caller gets
 * them as one message.
 */
#include "skeleton/skin_files.h"

#include <algorithm>
#include <utility>
#include <vector>
#include "platform/draw.h"
#include "skeleton/safe_names.h"
#include "skeleton/skeleton_paths.h"
#include "storage/png_codec.h"
#include "storage/text_items.h"

namespace {
// Collects problems in the order they occur. That order matters, as text() spells out only the
// first: three lines give "The first of 3 problems (2 more not shown): " and then line one.
struct Notes {
  std::vector<std::string> lines;
  void add(const std::string& line) { lines.push_back(line); }
  std::string text() const {
    if (lines.empty()) return "";
    if (lines.size() == 1) return lines[0];
    // The first in full, last, so that a failed write ends with the system's reason.
    return "The first of " + std::to_string(lines.size()) + " problems (" + std::to_string(lines.size() - 1) +
           " more not shown): " + lines[0];
  }
};

// A part picture the Document can paint: exactly 100 x 100, never missing. `notWhole` says
// why, when the file holds a picture that the one made here does not stand for whole.
Image* loadPartPicture(const std::string& path, Notes& notes, std::string& notWhole) {
  notWhole.clear();
  // Made before the file is looked at, so each later outcome has a picture to return. Null
  // therefore means only that this image could not be created, which loadSkin reports as out of
  // memory.
  Image* fitted = createImage(kPartSide, kPartSide, kBlankPixel);
  if (!fitted) return nullptr;
  const bool exists = fileExists(path);
  // A picture far larger than a part is refused on its header, before any decoding.
  PictureFileInfo info;
  // info is filled in even when no picture comes back; its tooLarge flag is what tells a refused
  // size from an unreadable file below.
  Image* picture = exists ? loadPicture(path, &info, picturePixelsFor(kPartSide, kPartSide)) : nullptr;
  if (!picture) {
    if (exists && info.tooLarge) {
      notWhole = "it is " + std::to_string(info.width) + " x " + std::to_string(info.height) + ", far larger than a part";
      notes.add("Picture " + path + " is " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                ", far larger than 100 x 100: not read; a blank one is used and Save skin keeps the file");
    } else if (exists) {
      notWhole = "it could not be read";
      notes.add("Unreadable picture " + path + ": a blank one is used and Save skin keeps the file");
    } else {
      // notWhole stays empty here: there is no file to protect, so a save may write what was
      // painted on the blank.
      notes.add("Missing picture " + path + ": a blank one is used");
    }
    return fitted;
  }
  if (picture->width != kPartSide || picture->height != kPartSide) {
    const std::string size = std::to_string(picture->width) + " x " + std::to_string(picture->height);
    // Any other size counts, smaller ones too. A 120 x 80 file is noted as "it is 120 x 80, cut to
    // 100 x 100" and is kept by later saves.
    notWhole = "it is " + size + ", cut to 100 x 100";
    notes.add("Picture " + path + " is " + size + ": cut to 100 x 100; Save skin keeps the file");
  }
  blitCopy(fitted, picture, 0, 0);
  destroyImage(picture);
  return fitted;
}

// Why the file a part would be saved to must be kept as it is, or empty: it is a file some
// part (this one or, after renames, another) read but not whole.
std::string keptReason(const Skin& skin, int part, int folder) {
  const size_t parts = std::min(skin.notLoadedWhole.size(), skin.loadedFiles.size());
  for (size_t k = 0; k < parts; ++k) {
    const auto& perFolder = skin.notLoadedWhole[k];
    if (folder >= static_cast<int>(perFolder.size()) || perFolder[folder].empty()) continue;
    // Compares the name to be written now with the names read at load time, since parts can be
    // renamed in between. If part 0 read head.png and had it cut, part 1 renamed to HEAD.png is
    // held back as well, because some file systems treat both names as one file. Part 0 itself,
    // once renamed to a name no such file had, is saved normally.
    if (sameIgnoringCase(skin.partFiles[part], skin.loadedFiles[k])) return perFolder[folder];
  }
  return "";
}
constexpr size_t kMaxNamedParts = 6;  // the message names this many and counts the rest

void destroyPictures(std::vector<std::vector<Image*>>& images) {
  for (auto& perFolder : images)
    for (Image* image : perFolder) destroyImage(image);
  images.clear();
}
}  // namespace

bool loadSkin(Skin& skin, const std::string& name, Document* document, std::string& message) {
  message.clear();
  if (!isAcceptableUserName(name)) {
    message = "Skin name \"" + name + "\" refused: " + userNameRefusal(name);
    return false;
  }
  // A null document keeps the one the skin already lends its pictures to.
  if (document) skin.document = document;
  skin.name = name;
  Notes notes;

  ItemReader reader;
  const std::string folderList = joinPath(name, name + ".fols");
  if (!openItemFile(reader, folderList)) {
    message = "No skin " + name + " (" + folderList + " not found)";
    return false;
  }
  const int32_t folderTotal = readIntItem(reader);
  if (folderTotal <= 0 || folderTotal > kMaxSkinFolders) {
    closeItemFile(reader);
    message = folderTotal <= 0 ? folderList + " lists no folders"
                               : folderList + " lists " + std::to_string(folderTotal) + " folders; at most " +
                                     std::to_string(kMaxSkinFolders) + " are read";
    return false;
  }
  std::vector<std::string> folders;
  for (int32_t j = 0; j < folderTotal; ++j) {
    std::string folder = readTextItem(reader);
    // The name becomes a piece of a path, so it is checked before any use. From here on
    // folders.size() counts the usable folders and may be less than folderTotal.
    if (isPlainFileName(folder))
      folders.push_back(std::move(folder));
    else
      notes.add("Skipped folder name \"" + folder + "\" in " + folderList);
  }
  closeItemFile(reader);
  if (folders.empty()) {
    message = notes.text();
    return false;
  }

  const std::string partList = joinPath(name, name + ".skin");
  openItemFile(reader, partList);
  const int32_t partTotal = readIntItem(reader);
  // The product is limited as well as each count: with 32 usable folders at most 64 parts pass,
  // with 8 folders all 256. It is computed in 64 bits because partTotal comes from the file.
  if (partTotal <= 0 || partTotal > kMaxSkinParts || int64_t(partTotal) * int64_t(folders.size()) > kMaxSkinPictures) {
    closeItemFile(reader);
    // Put in front because text() shows only the first line; an earlier note about a skipped
    // folder would otherwise hide why the load failed.
    notes.lines.insert(notes.lines.begin(), partTotal <= 0 ? partList + " lists no parts"
                                                           : partList + " lists too many parts (" +
                                                                 std::to_string(partTotal) + ")");
    message = notes.text();
    return false;
  }
  std::vector<std::string> partNames, partFiles;
  std::vector<std::vector<Image*>> images;
  std::vector<std::vector<std::string>> notLoadedWhole;
  for (int32_t i = 0; i < partTotal; ++i) {
    // Both items are read before the file name is judged, so that skipping a part leaves the
    // reader at the start of the next one.
    std::string file = readTextItem(reader);
    std::string part = readTextItem(reader);
    if (!isPlainFileName(file)) {
      notes.add("Skipped part \"" + part + "\": unsafe file name \"" + file + "\"");
      continue;
    }
    std::vector<Image*> perFolder;
    std::vector<std::string> whyNotWhole;
    for (const std::string& folder : folders) {
      std::string why;
      Image* picture = loadPartPicture(joinPath(joinPath(name, folder), file), notes, why);
      if (!picture) break;
      perFolder.push_back(picture);
      whyNotWhole.push_back(std::move(why));
    }
    // A part is taken with a picture for every folder or not at all, which keeps
    // images[part][folder] in step with the folder list. The pictures already made for it are
    // freed here, as nothing else owns them yet.
    if (perFolder.size() != folders.size()) {
      for (Image* image : perFolder) destroyImage(image);
      notes.add("Out of memory reading part \"" + part + "\"");
      continue;
    }
    // These four lists grow together, so one index means the same part in all of them.
    partNames.push_back(std::move(part));
    partFiles.push_back(std::move(file));
    images.push_back(std::move(perFolder));
    notLoadedWhole.push_back(std::move(whyNotWhole));
  }
  closeItemFile(reader);
  Image* blank = createImage(kPartSide, kPartSide, 0x00000000);
  // Up to this point the skin's pictures and lists are untouched, so giving up only has to free
  // the new images.
  if (partNames.empty() || !blank) {
    destroyImage(blank);
    destroyPictures(images);
    message = notes.text();
    return false;
  }

  // The new pictures go to the Document before the old ones are freed, so it never holds a
  // freed Image.
  std::vector<std::vector<Image*>> oldImages = std::move(skin.images);
  Image* oldBlank = skin.blank;
  skin.folders = std::move(folders);
  skin.partNames = std::move(partNames);
  // Copied before the next line moves partFiles away. loadedFiles keeps the names as read, while
  // partFiles may later follow the bones' names.
  skin.loadedFiles = partFiles;
  skin.partFiles = std::move(partFiles);
  skin.images = std::move(images);
  skin.notLoadedWhole = std::move(notLoadedWhole);
  skin.blank = blank;
  skin.currentFolder = 0;
  // Without storing back: the Document still holds the old skin's painting, which would otherwise
  // be copied over the new folder 0.
  selectFolder(skin, 0, false);
  destroyPictures(oldImages);
  destroyImage(oldBlank);
  message = notes.text();
  return true;
}

bool saveSkin(Skin& skin, std::string& message) {
  message.clear();
  // Must come before the pictures are written, as recent painting is so far only in the Document.
  // It also leaves folder 0 current, even when the save is refused below.
  selectFolder(skin, 0, true);
  const std::string& name = skin.name;
  if (!isAcceptableUserName(name)) {
    message = "Skin name \"" + name + "\" refused (" + userNameRefusal(name) + "): not saved";
    return false;
  }
  if (skin.folders.empty() || skin.partNames.empty()) {
    message = "Skin " + name + " has no parts to save";
    return false;
  }
  if (std::string why; !makeDirectories(name, &why)) {
    message = "Could not save the skin: " + why;
    return false;
  }
  Notes notes;
  ItemWriter folderList;
  writeIntItem(folderList, static_cast<int64_t>(skin.folders.size()));
  endItemRecord(folderList);
  for (const std::string& folder : skin.folders) {
    writeTextItem(folderList, folder);
    endItemRecord(folderList);
  }
  std::string failure;
  // A failed list is noted without stopping, so the pictures still get their chance to be saved.
  if (!saveItemFile(folderList, joinPath(name, name + ".fols"), &failure)) notes.add(failure);

  ItemWriter partList;
  writeIntItem(partList, partCount(skin));
  endItemRecord(partList);
  for (int i = 0; i < partCount(skin); ++i) {
    writeTextItem(partList, skin.partFiles[i]);
    writeTextItem(partList, skin.partNames[i]);
    endItemRecord(partList);
  }
  if (!saveItemFile(partList, joinPath(name, name + ".skin"), &failure)) notes.add(failure);

  std::vector<std::string> kept;
  for (int i = 0; i < partCount(skin); ++i) {
    const std::string& file = skin.partFiles[i];
    // Checked again although loadSkin did so, since the name may have changed with a bone's name.
    if (!isPlainFileName(file)) {
      notes.add("Part file name \"" + file + "\" refused: not saved");
      continue;
    }
    for (int j = 0; j < folderCount(skin); ++j) {
      const std::string folder = joinPath(name, skin.folders[j]);
      const Image* picture = (j < static_cast<int>(skin.images[i].size())) ? skin.images[i][j] : nullptr;
      if (!picture) continue;
      const std::string why = keptReason(skin, i, j);
      if (!why.empty()) {
        kept.push_back(joinPath(skin.folders[j], file) + " (" + why + ")");
        continue;
      }
      // The folder is made first; if that fails, no write is tried and failure holds the folder's
      // reason.
      if (!makeDirectories(folder, &failure) || !savePng(picture, joinPath(folder, file), true, &failure))
        notes.add(failure);
    }
  }
  message = notes.text();
  if (!kept.empty()) {
    std::string list;
    // With 8 kept files the message names six and ends with " and 2 more".
    for (size_t k = 0; k < kept.size() && k < kMaxNamedParts; ++k) list += (k ? ", " : "") + kept[k];
    if (kept.size() > kMaxNamedParts) list += " and " + std::to_string(kept.size() - kMaxNamedParts) + " more";
    message += (message.empty() ? "" : "; ") + std::string("Not saved, kept as on disk: ") + list;
  }
  // Kept files also make the result false, though no write failed: the disk does not hold all that
  // the skin shows.
  return notes.lines.empty() && kept.empty();
}
