// A save that is interrupted anywhere (a failing call, a killed process, a power cut) leaves a
// project that loads as the old one or, once the load has finished the save, as the new one:
// never a mix of the two, and never a file that is not whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "document_fixture.h"
#include "memory_file_layer.h"
#include "storage/project_load.h"
#include "storage/project_paths.h"
#include "storage/project_save.h"
#include "storage/save_transaction.h"

namespace {

class SaveTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makePatternDocument(before, 5, 4, 2, 2);
    // The new version has more frames, so a mix would show as cells of the old grid.
    makePatternDocument(after, 5, 4, 3, 2);
    for (auto& frame : after.cells)
      for (Image* cell : frame) paintPattern(cell, 777 + uint32_t(cell->pixels[0] & 0xff));
    after.currentFrame = 2;
    // A side file changes with the cells: it must come back from the same version.
    keepSideFile(before, "\"before.mp4\",0,3\r\n");
    keepSideFile(after, "\"after.mp4\",5,2\r\n");
  }
  static void keepSideFile(Document& d, const std::string& bytes) {
    SideFileKeeper keeper;
    keeper.suffix = ".video";
    keeper.write = [bytes]() -> std::optional<std::string> { return bytes; };
    d.sideFileKeepers.push_back(keeper);
  }
  void TearDown() override {
    destroyDocument(before);
    destroyDocument(after);
  }
  bool save(MemoryFileLayer& files, Document& d, std::string* why = nullptr) {
    SaveOptions options;
    options.files = &files;
    return saveProject(d, "saves", name, options, why);
  }
  // Which of the two versions loads: 0 before, 1 after, -1 neither (or not at all).
  int whichLoads(MemoryFileLayer& files) {
    files.reset();
    Document disk;
    initDocument(disk);
    std::string why, notice, side = "none";
    SideFileKeeper keeper;
    keeper.suffix = ".video";
    keeper.read = [&side](const std::string* bytes) { side = bytes ? *bytes : "none"; };
    disk.sideFileKeepers.push_back(keeper);
    int result = -1;
    if (loadProject(disk, "saves", name, &why, &notice, &files) && notice.empty()) {
      if (sameDocument(disk, before) && side == *before.sideFileKeepers[0].write()) result = 0;
      if (sameDocument(disk, after) && side == *after.sideFileKeepers[0].write()) result = 1;
    }
    destroyDocument(disk);
    return result;
  }
  static bool sameDocument(const Document& a, const Document& b) {
    if (a.width != b.width || a.height != b.height || frameCount(a) != frameCount(b) ||
        layerCount(a) != layerCount(b) || a.currentFrame != b.currentFrame)
      return false;
    for (int f = 0; f < frameCount(a); ++f)
      for (int l = 0; l < layerCount(a); ++l)
        if (!samePixels(a.cells[f][l], b.cells[f][l])) return false;
    return true;
  }
  static bool anyTemporary(MemoryFileLayer& files) {
    const auto all = files.allFiles();
    return std::any_of(all.begin(), all.end(), [](const std::string& p) {
      return p.size() > 4 && p.compare(p.size() - 4, 4, ".tmp") == 0;
    });
  }
  // How many changing calls a whole save of `after` over `before` makes.
  int changesOfOneSave() {
    MemoryFileLayer files;
    EXPECT_TRUE(save(files, before));
    files.reset();
    EXPECT_TRUE(save(files, after));
    return files.changes();
  }
  Document before, after;
  std::string name = "walk";
};

TEST_F(SaveTransactionTest, KilledAnywhereLoadsAsOneVersionWhole) {
  const int total = changesOfOneSave();
  ASSERT_GT(total, 20);
  bool sawBefore = false, sawAfter = false;
  for (int stop = 1; stop <= total; ++stop) {
    SCOPED_TRACE("killed at change " + std::to_string(stop));
    MemoryFileLayer files;
    ASSERT_TRUE(save(files, before));
    files.reset();
    files.stopAtChange(stop);
    // Killed after the last rename, the save is in place and may say so.
    const bool saved = save(files, after);
    const int loaded = whichLoads(files);
    EXPECT_NE(loaded, -1);
    if (saved) {
      EXPECT_EQ(loaded, 1);
    }
    sawBefore |= loaded == 0;
    sawAfter |= loaded == 1;
    // The next save clears what the killed one left and goes through.
    files.reset();
    ASSERT_TRUE(save(files, after));
    EXPECT_FALSE(anyTemporary(files));
    EXPECT_FALSE(files.exists("saves/walk.saving"));
  }
  EXPECT_TRUE(sawBefore && sawAfter) << "kills before and after the journal were both tried";
}

// The journal names the project's files by the project's name, in the item format: every
// name a save accepts must come back from it as it was, or the load would take the journal
// for a foreign one and leave the save half done.
TEST_F(SaveTransactionTest, EveryAcceptedNameComesBackFromTheJournal) {
  for (const std::string tricky : {"a, b", " lead and trail ", "it's 'quoted'", "%s%n%x", "semi;colon#hash",
                                   "pr\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x90\xA2", "[x]{y}(z)=+&!?*<>|~`^$@"}) {
    SCOPED_TRACE(tricky);
    name = tricky;
    ASSERT_TRUE(projectNameAcceptable(name));
    const int total = changesOfOneSave();
    bool finishedByTheLoad = false;
    for (int stop = 1; stop <= total; ++stop) {
      MemoryFileLayer files;
      ASSERT_TRUE(save(files, before));
      files.reset();
      files.stopAtChange(stop);
      const bool saved = save(files, after);
      const bool journalLeft = files.exists("saves/" + name + ".saving");
      const int loaded = whichLoads(files);
      ASSERT_NE(loaded, -1) << "killed at change " << stop;
      if (journalLeft) {
        EXPECT_EQ(loaded, 1) << "killed at change " << stop << ": the load did not finish the journal";
        finishedByTheLoad = true;
      }
      if (saved) {
        EXPECT_EQ(loaded, 1);
      }
    }
    EXPECT_TRUE(finishedByTheLoad) << "no kill left a journal to finish";
  }
}

TEST_F(SaveTransactionTest, NamesTheJournalCannotHoldAreRefusedWithTheReasonAndNothingIsWritten) {
  struct Case {
    std::string name, reason;
  } cases[] = {
      {"say \"hi\"", "double quote"},
      {"two\nlines", "control character"},
      {"cr\rhere", "control character"},
      {"tab\there", "control character"},
      {"del\x7f", "control character"},
      {"c1\xC2\x85", "control character"},  // NEL, a line end in some readers
      {"latin1 \xE9t\xE9", "not valid UTF-8"},
      {"cut \xE2\x9C", "not valid UTF-8"},
      {"overlong \xC0\xAF", "not valid UTF-8"},
      {"surrogate \xED\xA0\x80", "not valid UTF-8"},
      {"past the end \xF4\x90\x80\x80", "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    name = c.name;
    MemoryFileLayer files;
    std::string why;
    EXPECT_FALSE(save(files, before, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_TRUE(files.allFiles().empty());
  }
}

TEST_F(SaveTransactionTest, PowerCutAnywhereLoadsAsOneVersionWholeAndACompletedSaveStays) {
  const int total = changesOfOneSave();
  for (int stop = 1; stop <= total + 1; ++stop) {
    SCOPED_TRACE("power cut at change " + std::to_string(stop));
    MemoryFileLayer files;
    ASSERT_TRUE(save(files, before));
    files.reset();
    if (stop <= total) files.stopAtChange(stop);
    const bool saved = save(files, after);
    files.powerCut();
    const int loaded = whichLoads(files);
    EXPECT_NE(loaded, -1);
    if (saved) {
      EXPECT_EQ(loaded, 1) << "a save that reported success is kept";
    }
  }
}

TEST_F(SaveTransactionTest, OneFailingCallLeavesTheOldProjectOrFinishesOnTheNextLoad) {
  const int total = changesOfOneSave();
  for (int failing = 1; failing <= total; ++failing) {
    SCOPED_TRACE("change " + std::to_string(failing) + " fails");
    MemoryFileLayer files;
    ASSERT_TRUE(save(files, before));
    files.reset();
    files.failChange(failing);
    std::string why;
    const bool saved = save(files, after, &why);
    if (!saved) {
      EXPECT_EQ(why.rfind("Could not save project saves/walk: ", 0), 0u) << why;
      // Every message ends with what the system said about the call that failed.
      const std::string reason = ": no space left on the device";
      EXPECT_TRUE(why.size() > reason.size() && why.compare(why.size() - reason.size(), reason.size(), reason) == 0)
          << why;
      const bool unfinished = why.find("finished when the project is next opened") != std::string::npos;
      EXPECT_EQ(unfinished || why.find("the saved project was left as it was") != std::string::npos, true) << why;
      if (!unfinished) {
        EXPECT_FALSE(anyTemporary(files)) << why;
      }
      EXPECT_EQ(whichLoads(files), unfinished ? 1 : 0) << why;
    } else {
      EXPECT_EQ(whichLoads(files), 1);  // only a flush after the renames failed
    }
  }
}

TEST_F(SaveTransactionTest, JournalNamingFilesOutsideTheProjectIsIgnored) {
  MemoryFileLayer files;
  ASSERT_TRUE(save(files, before));
  files.put("saves/other.rsc", "precious");
  files.put("saves/other.rsc.0123456789abcdef.tmp", "bait");
  files.put("saves/walk/walk0_0.png.0123456789abcdef.tmp", "bait");
  const std::string header = "\"rotopix save journal\",1,1\r\n";
  const std::string entries[] = {
      "\"\",\"other.rsc.0123456789abcdef.tmp\",\"other.rsc\",\"\"\r\n",       // another project's file
      "\"walk/..\",\"other.rsc.0123456789abcdef.tmp\",\"other.rsc\",\"\"\r\n",  // out of the folder
      "\"walk\",\"walk0_0.png.0123456789abcdef.tmp\",\"walk0_0.png\",\"\"\r\n",  // whole but cut before its end
  };
  for (const std::string& entry : entries) {
    SCOPED_TRACE(entry);
    const bool cut = entry.find("walk0_0") != std::string::npos;
    files.put("saves/walk.saving", header + entry + (cut ? "" : "\"end\"\r\n"));
    EXPECT_EQ(whichLoads(files), 0);
    EXPECT_EQ(files.bytesOf("saves/other.rsc"), "precious");
    EXPECT_FALSE(files.exists("saves/walk.saving"));
  }
}

// A file written piece by piece (the enlarged export) lands whole, or not at all when the
// writer gives up or the disk fails part-way; the file it was to replace stays as it was.
TEST(StagedWriting, LandsWholeOrLeavesNothing) {
  const std::string pieces[] = {"first ", "second ", "third"};
  enum Ending { Whole, WriterGivesUp, DiskFails };
  for (const Ending ending : {Whole, WriterGivesUp, DiskFails}) {
    SCOPED_TRACE(ending);
    MemoryFileLayer files;
    files.put("out/a.png", "old");
    SaveTransaction save(files, "out", Durability::Flushed);
    const int home = save.folder("");
    files.reset();
    // Change 1 creates the temporary file, 2 and on write its pieces.
    if (ending == DiskFails) files.failChange(3);
    int written = 0;
    const bool staged = save.stageWritten(home, "a.png", [&](const ByteSink& sink) {
      for (const std::string& piece : pieces) {
        if (ending == WriterGivesUp && written == 2) return false;
        if (!sink(piece.data(), piece.size())) return false;
        ++written;
      }
      return true;
    });
    EXPECT_EQ(staged, ending == Whole);
    EXPECT_EQ(save.commit(), ending == Whole);
    EXPECT_EQ(files.bytesOf("out/a.png"), ending == Whole ? "first second third" : "old");
    EXPECT_EQ(files.allFiles(), std::vector<std::string>{"out/a.png"});
  }
}

}  // namespace
