#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "document/document.h"
#include "platform/image.h"

// Side of every skin part picture: the Document paints them as 100 x 100 cells.
constexpr int kPartSide = 100;

// The per-bone pictures of a cut-out character, in one or more folders (versions).
struct Skin {
  Document* document = nullptr;  // receives the current folder's column; not owned
  int32_t currentFolder = 0;
  std::vector<std::string> folders;
  std::string name;  // also its directory
  std::vector<std::string> partNames;  // matched against bone names, case-blind
  std::vector<std::string> partFiles;  // file name inside each folder
  std::vector<std::vector<Image*>> images;  // [part][folder]; owned
  std::vector<Image*> column;               // [part]: the current folder's pictures, lent to the Document
  Image* blank = nullptr;                   // drawn for a bone no part matches; owned
  // [part][folder]: why the file on disk was not loaded whole (empty when it was). Such a file
  // is never overwritten by a save, which would put the cut or blank stand-in in its place.
  std::vector<std::vector<std::string>> notLoadedWhole;
  std::vector<std::string> loadedFiles;     // [part]: the file name the pictures were read from
};

void releaseSkin(Skin& skin);
// The picture for a bone: the first part whose name matches (case-blind), as the Document
// now holds it; the part's file is renamed after the bone. The blank picture when none matches.
Image* findPartImage(Skin& skin, const std::string& boneName);
// The two halves of findPartImage: the picture alone, and the renaming of the part's file.
Image* partImage(const Skin& skin, const std::string& boneName);
void namePartFile(Skin& skin, const std::string& boneName);
// Makes a folder current and lends its pictures to the Document; with storeBack the Document's
// cells are first copied into the folder that was current, so painting is kept.
void selectFolder(Skin& skin, int32_t folder, bool storeBack);
int partCount(const Skin& skin);
int folderCount(const Skin& skin);
