#pragma once
#include <string>
#include "document/document.h"
#include "skeleton/skin.h"

// Most folders and parts a skin file may list; every part is a picture in every folder.
constexpr int kMaxSkinFolders = 32;
constexpr int kMaxSkinParts = 256;
constexpr int kMaxSkinPictures = 2048;

// Reads S/S.fols, S/S.skin and every part picture S/<folder>/<file>, then lends folder 0 to
// the Document. Unsafe folder or file names are skipped; a missing picture becomes a blank
// one to paint on, and one of another size is cut to its top-left 100 x 100 (such files, and
// unreadable ones, are never overwritten by saveSkin). When no folder or no part
// can be used, the skin keeps what it had and only its name changes. `message` tells the user
// what was skipped or refused (empty when all went well).
bool loadSkin(Skin& skin, const std::string& name, Document* document, std::string& message);
// Stores the Document's painting back, then writes the folder and part lists and every picture
// that was loaded whole; the message names the ones kept as they are on disk, and why.
bool saveSkin(Skin& skin, std::string& message);
