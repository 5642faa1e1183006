#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "storage/byte_sink.h"
#include "storage/file_layer.h"

// How far a save goes to survive a power cut. A user's save flushes every file before the
// rename that makes it current, and keeps a journal of its renames while they run. An undo
// snapshot only keeps the order (its cells first, its project file last) and skips both, as
// it lives only as long as the run.
enum class Durability { Flushed, Unflushed };

// One save as a whole. Every file is first written under a fresh temporary name beside its
// final one (created exclusively, never through a link); commit then makes the whole set
// current by renames, in the order the files were staged. With a journal, the list of
// renames is made durable before the first of them, so a save that stops part-way (a kill,
// a power cut) is finished by finishInterruptedSave before anything reads the files; a
// failure before that point leaves every old file as it was.
class SaveTransaction {
 public:
  // Folders are named relative to `base` (itself relative to the working folder), where the
  // journal `journalName` lives while the renames run (empty: no journal).
  SaveTransaction(FileLayer& files, const std::string& base, Durability durability,
                  const std::string& journalName = {});
  ~SaveTransaction();  // rolls back whatever was staged and not committed
  SaveTransaction(const SaveTransaction&) = delete;
  SaveTransaction& operator=(const SaveTransaction&) = delete;

  // A folder for files of this save ("" for base), made when missing; -1 (and failure() says
  // why) when it is a link or cannot be made.
  int folder(const std::string& relative);
  // The next content of `name` in folder, written now under a temporary name. Safe to call
  // from several threads at once.
  bool stage(int folder, const std::string& name, const void* bytes, size_t size);
  // The same, for a content `write` makes piece by piece straight into the temporary file, so
  // it is never whole in memory. When write fails (or a piece cannot be written) nothing of it
  // stays and the save fails.
  bool stageWritten(int folder, const std::string& name, const ByteWriter& write);
  // The same content as the file `fromName` in `fromFolder`, by a second name for it
  // (within a run's own snapshots, never for a user's project).
  bool stageLink(int folder, const std::string& name, int fromFolder, const std::string& fromName);
  // The same, straight under `name`, when nothing has that name yet: for a set that nothing
  // names until its last file is put in place. Removed again by a roll-back.
  bool linkInPlace(int folder, const std::string& name, int fromFolder, const std::string& fromName);
  // When the file staged last replaces an existing file, that one is kept as `keepName`.
  void keepReplaced(const std::string& keepName);
  // Puts everything staged in place. False (failure() says why) when that could not be done:
  // before the journal is durable the old files stay; after it, the rest is done by
  // finishInterruptedSave.
  bool commit();
  // Removes what was staged; the old files stay as they were.
  void rollBack();
  // Whether a failed commit left an unfinished set (with its journal) to be finished later.
  bool leftUnfinished() const { return unfinished_; }
  const std::string& failure() const { return failure_; }
  // The system's error number for the call that failed while staging, 0 when none was told.
  int failureError() const { return failureError_; }
  size_t stagedCount() const { return entries_.size(); }

 private:
  struct Folder {
    std::string relative;
    FolderHandle handle;
  };
  struct Entry {
    int folder = 0;
    std::string temporary, final, keep;
    bool linked = false;
    bool inPlace = false;  // already under its final name
  };
  bool fail(const std::string& what, int error = 0);
  FolderHandle makeFolderPath(const std::string& path);
  std::string pathOf(int folder, const std::string& name) const;
  bool finishStaging(Entry entry, FileLayer::Handle file, bool wrote, int writeError);
  void composeFailure();
  bool writeJournal();
  bool flushFolders();

  FileLayer& files_;
  std::string base_;
  Durability durability_;
  std::string journalName_;
  std::vector<Folder> folders_;
  std::vector<Entry> entries_;
  // Folder handle of an index, read under the lock: folder() may grow the list meanwhile.
  FileLayer::Handle handleOf(int folder) const;
  mutable std::mutex mutex_;
  std::mutex failureMutex_;
  uint64_t seed_ = 0, counter_ = 0;
  bool journalWritten_ = false, committed_ = false, unfinished_ = false;
  std::string failure_, failureWhat_, failureNote_;
  int failureError_ = 0;
};

// Which files a journal may name: a folder relative to the journal's folder, and a name in it.
using JournalScope = std::function<bool(const std::string& folder, const std::string& name)>;

// Finishes the renames of a save that stopped part-way, when base/journalName is there. A
// journal that names anything outside `scope` or is not one is ignored and removed. False
// (why says what) only when a rename it asks for cannot be made.
bool finishInterruptedSave(FileLayer& files, const std::string& base, const std::string& journalName,
                           const JournalScope& scope, std::string* why = nullptr);

// Removes the temporary files a save that stopped before its journal left in folder: names
// of the form X.<16 hex digits>.tmp for which belongs(X) holds.
void sweepTemporaries(FileLayer& files, FileLayer::Handle folder, const std::function<bool(const std::string&)>& belongs);
