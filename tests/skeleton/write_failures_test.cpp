// A skin, skeleton or animation that cannot be written says which file and why, in the
// system's words, at the end of the message: a full disk (a file size limit stands in for
// it) and a file where a folder belongs.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "../storage/file_size_limit.h"
#include "editor/document_edit.h"
#include "skeleton/animation_files.h"
#include "skeleton/skeleton_files.h"
#include "skeleton/skin_files.h"
#include "skeleton_fixture.h"
#include "storage/system_reason.h"

namespace {

using WriteFailures = ScratchDirTest;

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(WriteFailures, EveryMessageEndsWithTheSystemsReason) {
  if (!FileSizeLimit::available()) GTEST_SKIP() << "needs a per-process file size limit";
  writeSkin("doll", {"day"}, {"arm", "leg"});
  Document document;
  initDocument(document);
  newDocument(document, 64, 48);
  Skin skin;
  std::string message;
  ASSERT_TRUE(loadSkin(skin, "doll", &document, message)) << message;
  SkeletonModule module;
  module.bones = makeBones({{0, 90, 30}, {0, -10, 12}});
  module.drawOrder = {0, 1};

  struct Case {
    const char* what;
    std::function<bool(std::string&)> write;
  } cases[] = {
      {"skin", [&](std::string& m) { return saveSkin(skin, m); }},
      {"skeleton", [&](std::string& m) { bool ok = saveSkeleton(module); m = module.message; return ok; }},
      {"animation", [&](std::string& m) { return saveAnimation("walk", module.skeletonName, module.bones, 0, m); }},
  };
  skin.name = "copy";
  module.skeletonName = "rig";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      FileSizeLimit full(4);
      EXPECT_FALSE(c.write(message));
    }
    EXPECT_TRUE(endsWith(message, ": " + systemReasonText(EFBIG))) << message;
  }
  // A file stands where the folders would be made.
  skin.name = "copy2";
  module.skeletonName = "rig2";
  writeFile("copy2", "in the way");
  writeFile("rig2", "in the way");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", a file in the way");
    EXPECT_FALSE(c.write(message));
    EXPECT_TRUE(endsWith(message, ": " + systemReasonText(EEXIST)) || endsWith(message, ": " + systemReasonText(ENOTDIR)))
        << message;
  }
  releaseSkin(skin);
  destroyDocument(document);
}

}  // namespace
