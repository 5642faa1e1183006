// The skin loader on any skin: the folder list, the part list and the part pictures. A load
// gives 100 x 100 pictures for every part in every folder, lent to the Document; a refused
// one leaves the skin as it was.
//
// Input: S.fols, then S.skin, then pictures, each starting with its path inside the skin
// ("summer/head.png") on a line of its own (kPartMarker between parts).
#include "document/document.h"
#include "fuzz/fuzz_support.h"
#include "platform/draw.h"
#include "skeleton/skin.h"
#include "skeleton/skin_files.h"

namespace {
fuzz::Sandbox* sandbox = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!sandbox) sandbox = new fuzz::Sandbox;
  sandbox->clear();
  const std::vector<std::string> parts = fuzz::splitParts(data, size);
  sandbox->write("s/s.fols", parts[0]);
  if (parts.size() > 1) sandbox->write("s/s.skin", parts[1]);
  for (size_t i = 2; i < parts.size(); ++i) {
    const fuzz::NamedPart picture = fuzz::splitNamedPart(parts[i], 2);
    if (!picture.path.empty()) sandbox->write("s/" + picture.path, picture.bytes);
  }
  Document document;
  initDocument(document);
  Skin skin;
  std::string message;
  bool loaded;
  {
    fuzz::CurrentFolder inside(sandbox->root());
    loaded = loadSkin(skin, "s", &document, message);
  }
  if (loaded) {
    fuzz::check(!skin.folders.empty() && !skin.partNames.empty(), "a loaded skin has no parts");
    fuzz::check(skin.folders.size() <= size_t(kMaxSkinFolders) && skin.partNames.size() <= size_t(kMaxSkinParts),
                "a loaded skin is beyond the limits");
    fuzz::check(skin.images.size() == skin.partNames.size() && skin.partFiles.size() == skin.partNames.size(),
                "a loaded skin's lists disagree");
    for (const auto& perFolder : skin.images) {
      fuzz::check(perFolder.size() == skin.folders.size(), "a part misses a folder's picture");
      for (const Image* picture : perFolder)
        fuzz::check(picture && picture->width == kPartSide && picture->height == kPartSide,
                    "a part picture is not 100 x 100");
    }
    fuzz::check(frameCount(document) == partCount(skin) && document.externalCells, "the parts were not lent");
    // Choosing each folder in turn keeps the painting and the lent list whole.
    for (int folder = 0; folder < folderCount(skin); ++folder) selectFolder(skin, folder, true);
    fuzz::check(frameCount(document) == partCount(skin), "switching folders lost parts");
  } else {
    fuzz::check(!message.empty(), "a refused skin gave no reason");
    fuzz::check(skin.images.empty() && frameCount(document) == 0, "a refused skin changed what was lent");
  }
  destroyDocument(document);
  releaseSkin(skin);
  return 0;
}
