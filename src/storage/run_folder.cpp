/*
 * Creates, takes over, marks and removes run folders, with a held lock file as the sign of
 * ownership. create() and take() first let go of any lock held before, then record the file layer,
 * name and lock together; writeMarker() and remove() refuse to work without that lock. The marker
 * is written as item text through a SaveTransaction, and take() reads it back with
 * parseRunMarker(). Letting the lock go keeps the name, but the folder can then no longer be
 * marked or removed through this object.
 */
#include "storage/run_folder.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "storage/save_transaction.h"
#include "storage/text_items.h"

namespace {

const char* const kTempDir = "temp";
const char* const kLockName = "lock";
const char* const kMarkerName = "run_in_progress";
const char* const kMarkerHeader = "rotopix run in progress";
const char* const kRunPrefix = "run-";

std::string uniqueRunName() {
  std::random_device random;
  // The clock is mixed in because random_device may be deterministic on some platforms, which
  // could give two runs the same name.
  const uint64_t now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  const uint64_t value = ((uint64_t(random()) << 32) ^ random()) ^ (now * 0x9E3779B97F4A7C15ull);
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return kRunPrefix + std::string(text);
}

// Everything below `name` in `at` and then `name` itself; links are removed, never followed.
bool removeTree(FileLayer& files, FileLayer::Handle at, const std::string& name) {
  if (files.entryKind(at, name) != EntryKind::Folder) return files.removeFile(at, name);
  bool ok = true;
  {
    // The handle lives in a block of its own, so it is closed before the folder itself is removed.
    FolderHandle folder(files, files.openFolder(at, name, false));
    if (!folder) return false;
    // The recursive call stands left of &&, so an entry that fails does not keep the rest from
    // being removed.
    for (const std::string& entry : files.listFolder(folder.get())) ok = removeTree(files, folder.get(), entry) && ok;
  }
  return files.removeFolder(at, name) && ok;
}

}  // namespace

RunFolder::~RunFolder() { release(); }

void RunFolder::release() {
  if (files_ && lock_ != FileLayer::kNoHandle) files_->unlockFile(lock_);
  // Cleared so that a second call, as from the destructor after remove(), does not unlock twice.
  lock_ = FileLayer::kNoHandle;
}

bool RunFolder::create(FileLayer& files, const RunMarker& marker) {
  release();
  FolderHandle work(files, files.workingFolder());
  // A temp/ that is a link is no folder of ours: it is replaced, so nothing goes through it.
  if (files.entryKind(work.get(), kTempDir) == EntryKind::Other) files.removeFile(work.get(), kTempDir);
  FolderHandle temp(files, files.openFolder(work.get(), kTempDir, true));
  if (!temp) return false;
  // A name already there or a lock not obtained costs one attempt; a folder that cannot be opened
  // ends the search at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = uniqueRunName();
    if (files.entryKind(temp.get(), name) != EntryKind::None) continue;
    FolderHandle run(files, files.openFolder(temp.get(), name, true));
    if (!run) return false;
    // Another start that found the new folder before its lock was taken now holds it, and
    // removes it as a run without a marker: this run takes another name.
    const FileLayer::Handle lock = files.lockFile(run.get(), kLockName);
    if (lock == FileLayer::kNoHandle) continue;
    // Set before writeMarker(), which needs held() and path(). If the marker fails, remove() uses
    // the same fields to clear the folder away.
    files_ = &files;
    name_ = name;
    lock_ = lock;
    marked_ = false;
    if (writeMarker(marker)) return true;
    remove();
    return false;
  }
  return false;
}

bool RunFolder::take(FileLayer& files, const std::string& name) {
  release();
  if (!plainEntryName(name) || name.rfind(kRunPrefix, 0) != 0) return false;
  FolderHandle temp = openFolderPath(files, kTempDir, false);
  if (!temp) return false;
  FolderHandle run(files, files.openFolder(temp.get(), name, false));
  if (!run) return false;
  const FileLayer::Handle lock = files.lockFile(run.get(), kLockName);
  if (lock == FileLayer::kNoHandle) return false;
  files_ = &files;
  name_ = name;
  lock_ = lock;
  std::vector<unsigned char> bytes;
  marker_ = RunMarker{};
  // A marker that is absent, unreadable or without the right header does not fail the call: the
  // folder is taken all the same, and marked() tells the difference.
  marked_ = files.readFile(run.get(), kMarkerName, 4 * kMaxItemLength, bytes) &&
            parseRunMarker(std::string(bytes.begin(), bytes.end()), marker_);
  return true;
}

bool RunFolder::writeMarker(const RunMarker& marker) {
  if (!held()) return false;
  const std::string text = runMarkerText(marker);
  SaveTransaction save(*files_, path(), Durability::Flushed);
  const int here = save.folder("");
  // marker_ and marked_ change only after the commit, so a failed write leaves them as they were.
  if (here < 0 || !save.stage(here, kMarkerName, text.data(), text.size()) || !save.commit()) return false;
  marker_ = marker;
  marked_ = true;
  return true;
}

bool RunFolder::remove() {
  if (!held()) return false;
  FileLayer& files = *files_;
  bool ok = false;
  {
    FolderHandle temp = openFolderPath(files, kTempDir, false);
    FolderHandle run(files, temp ? files.openFolder(temp.get(), name_, false) : FileLayer::kNoHandle);
    if (run) {
      ok = files.entryKind(run.get(), kMarkerName) == EntryKind::None || files.removeFile(run.get(), kMarkerName);
      marked_ = false;
      for (const std::string& entry : files.listFolder(run.get()))
        if (entry != kLockName) ok = removeTree(files, run.get(), entry) && ok;
      // A file held without sharing (Windows) cannot be removed until it is let go.
      if (!files.removeFile(run.get(), kLockName)) {
        release();
        ok = files.removeFile(run.get(), kLockName) && ok;
      }
    }
    release();
    if (run) {
      // The run folder's own handle is closed before the folder is removed through temp, which
      // stays open for that.
      run.reset();
      ok = files.removeFolder(temp.get(), name_) && ok;
    }
  }
  return ok;
}

std::vector<std::string> listRunFolders(FileLayer& files) {
  std::vector<std::string> names;
  FolderHandle temp = openFolderPath(files, kTempDir, false);
  if (!temp) return names;
  for (const std::string& name : files.listFolder(temp.get()))
    if (name.rfind(kRunPrefix, 0) == 0 && files.entryKind(temp.get(), name) == EntryKind::Folder) names.push_back(name);
  return names;
}

std::string runMarkerText(const RunMarker& marker) {
  ItemWriter writer;
  writeTextItem(writer, kMarkerHeader);
  endItemRecord(writer);
  writeTextItem(writer, marker.project);
  writeIntItem(writer, marker.startedFromRecovered ? 1 : 0);
  endItemRecord(writer);
  return writer.out;
}

bool parseRunMarker(const std::string& text, RunMarker& marker) {
  ItemReader reader;
  openItemText(reader, text);
  if (readTextItem(reader) != kMarkerHeader) return false;
  marker.project = readTextItem(reader);
  // Any number but 1 reads as false.
  marker.startedFromRecovered = readIntItem(reader) == 1;
  return true;
}
