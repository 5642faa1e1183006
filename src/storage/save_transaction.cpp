#include "storage/save_transaction.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "storage/system_reason.h"
#include "storage/text_items.h"

namespace {

constexpr const char* kJournalTag = "rotopix save journal";
constexpr int kJournalVersion = 1;
constexpr size_t kTokenDigits = 16;
constexpr const char* kTemporarySuffix = ".tmp";
// A journal names each file of one save once; far more than a project's files is not one.
constexpr size_t kMaxJournalBytes = size_t(64) << 20;

std::string hexToken(uint64_t value) {
  char text[kTokenDigits + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The final name a temporary stands for, or "" when `name` is not one of ours.
std::string finalNameOf(const std::string& name) {
  const size_t suffix = std::char_traits<char>::length(kTemporarySuffix);
  if (name.size() < suffix + kTokenDigits + 2) return {};
  if (name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) return {};
  const size_t dot = name.size() - suffix - kTokenDigits - 1;
  if (name[dot] != '.') return {};
  for (size_t i = dot + 1; i < dot + 1 + kTokenDigits; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  }
  return name.substr(0, dot);
}

std::string joinRelative(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "/" + b;
}

// The one step of a save for one file: the old file kept aside when asked, then the new one in place.
// Done again on a later run it does only what is left, so finishing a journal twice is harmless.
bool putInPlace(FileLayer& files, FileLayer::Handle folder, const std::string& temporary, const std::string& final,
                const std::string& keep) {
  if (!keep.empty() && files.entryKind(folder, final) != EntryKind::None &&
      files.entryKind(folder, keep) == EntryKind::None && !files.renameFile(folder, final, folder, keep))
    return false;
  return files.renameFile(folder, temporary, folder, final);
}

struct JournalEntry {
  std::string folder, temporary, final, keep;
};

std::string journalText(const std::vector<JournalEntry>& entries) {
  ItemWriter writer;
  writeTextItem(writer, kJournalTag);
  writeIntItem(writer, kJournalVersion);
  writeIntItem(writer, int64_t(entries.size()));
  endItemRecord(writer);
  for (const JournalEntry& e : entries) {
    writeTextItem(writer, e.folder);
    writeTextItem(writer, e.temporary);
    writeTextItem(writer, e.final);
    writeTextItem(writer, e.keep);
    endItemRecord(writer);
  }
  writeTextItem(writer, "end");
  endItemRecord(writer);
  return writer.out;
}

// False for anything that is not a whole journal of ours within scope.
bool parseJournal(const std::string& text, const JournalScope& scope, std::vector<JournalEntry>& entries) {
  ItemReader reader;
  openItemText(reader, text);
  if (readTextItem(reader) != kJournalTag || readIntItem(reader) != kJournalVersion) return false;
  const int64_t count = readIntItem(reader);
  if (count < 0 || uint64_t(count) > text.size() / 8) return false;
  for (int64_t i = 0; i < count; ++i) {
    JournalEntry e;
    e.folder = readTextItem(reader);
    e.temporary = readTextItem(reader);
    e.final = readTextItem(reader);
    e.keep = readTextItem(reader);
    if (!plainEntryName(e.final) || finalNameOf(e.temporary) != e.final) return false;
    if (!e.keep.empty() && (!plainEntryName(e.keep) || finalNameOf(e.keep) != "")) return false;
    if (!scope(e.folder, e.final) || (!e.keep.empty() && !scope(e.folder, e.keep))) return false;
    entries.push_back(std::move(e));
  }
  return readTextItem(reader) == "end";
}

}  // namespace

SaveTransaction::SaveTransaction(FileLayer& files, const std::string& base, Durability durability,
                                 const std::string& journalName)
    : files_(files), base_(base), durability_(durability), journalName_(journalName) {
  std::random_device random;
  seed_ = (uint64_t(random()) << 32) ^ random();
}

SaveTransaction::~SaveTransaction() {
  if (!committed_ && !unfinished_) rollBack();
}

bool SaveTransaction::fail(const std::string& what, int error) {
  std::lock_guard<std::mutex> lock(failureMutex_);
  if (failureWhat_.empty()) {
    failureWhat_ = what;
    failureError_ = error;
    composeFailure();
  }
  return false;
}

// The system's reason comes last, after any note on what becomes of the save.
void SaveTransaction::composeFailure() { failure_ = failureWhat_ + failureNote_ + withSystemReason(failureError_); }

std::string SaveTransaction::pathOf(int folder, const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return joinRelative(joinRelative(base_, folders_[size_t(folder)].relative), name);
}

FileLayer::Handle SaveTransaction::handleOf(int folder) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return folder < 0 || size_t(folder) >= folders_.size() ? FileLayer::kNoHandle : folders_[size_t(folder)].handle.get();
}

int SaveTransaction::folder(const std::string& relative) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < folders_.size(); ++i)
    if (folders_[i].relative == relative) return int(i);
  const std::string path = joinRelative(base_, relative);
  FolderHandle handle = openFolderPath(files_, path, false);
  if (!handle) handle = makeFolderPath(path);
  if (!handle) {
    fail("the folder " + (path.empty() ? std::string(".") : path) + " cannot be made or opened", errno);
    return -1;
  }
  folders_.push_back({relative, std::move(handle)});
  return int(folders_.size() - 1);
}

FolderHandle SaveTransaction::makeFolderPath(const std::string& path) {
  // One component at a time, so that a folder made here is flushed into its parent: otherwise
  // a power cut could take the new folder, and everything in it, away again.
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':'));
  FolderHandle current;
  size_t start = 0;
  if (absolute) {
    // A folder named by its full path (the command line): the nearest one that exists, then
    // the missing ones below it, made like the relative ones.
    for (size_t cut = path.size(); !current;) {
      cut = path.find_last_of("/\\", cut - 1);
      if (cut == std::string::npos || cut == 0) return {};
      current = FolderHandle(files_, files_.openAbsoluteFolder(path.substr(0, cut)));
      start = cut + 1;
    }
  } else {
    current = FolderHandle(files_, files_.workingFolder());
  }
  while (start < path.size()) {
    size_t end = absolute ? path.find_first_of("/\\", start) : path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (!plainEntryName(part)) {
      errno = EINVAL;
      return {};
    }
    const bool made = files_.entryKind(current.get(), part) == EntryKind::None;
    FolderHandle next(files_, files_.openFolder(current.get(), part, true));
    if (!next) return {};
    if (made && durability_ == Durability::Flushed) files_.flushFolder(current.get());
    current = std::move(next);
  }
  return current;
}

bool SaveTransaction::finishStaging(Entry entry, FileLayer::Handle file, bool wrote, int writeError) {
  bool ok = wrote;
  // A writer that stopped on its own (out of memory while encoding) leaves no system error.
  int error = writeError;
  if (ok && durability_ == Durability::Flushed && !files_.flushFile(file)) {
    ok = false;
    error = errno;
  }
  // Closing can report a write that failed late (a full disk on a network share).
  if (!files_.closeFile(file) && ok) {
    ok = false;
    error = errno;
  }
  const FileLayer::Handle where = handleOf(entry.folder);
  if (!ok) {
    files_.removeFile(where, entry.temporary);
    return fail(pathOf(entry.folder, entry.final) + " cannot be written", error);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
  return true;
}

bool SaveTransaction::stage(int folder, const std::string& name, const void* bytes, size_t size) {
  return stageWritten(folder, name, [&](const ByteSink& sink) { return size == 0 || sink(bytes, size); });
}

bool SaveTransaction::stageWritten(int folder, const std::string& name, const ByteWriter& write) {
  const FileLayer::Handle where = handleOf(folder);
  if (where == FileLayer::kNoHandle) return fail("no folder for " + name);
  if (!plainEntryName(name)) return fail("\"" + name + "\" cannot be a file name");
  for (int attempt = 0; attempt < 8; ++attempt) {
    uint64_t token;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      token = seed_ + 0x9E3779B97F4A7C15ull * ++counter_;
    }
    Entry entry{folder, name + "." + hexToken(token) + kTemporarySuffix, name, {}, false};
    const FileLayer::Handle file = files_.createFile(where, entry.temporary);
    if (file == FileLayer::kNoHandle) {
      const int error = errno;
      // Something already has that name (perhaps placed there to catch our write): another name.
      if (files_.entryKind(where, entry.temporary) != EntryKind::None) continue;
      return fail(pathOf(folder, name) + " cannot be written", error);
    }
    int writeError = 0;
    const bool wrote = write([&](const void* bytes, size_t size) {
      if (size == 0 || files_.writeFile(file, bytes, size)) return true;
      writeError = errno;  // read at once: encoding between writes may change it
      return false;
    });
    return finishStaging(std::move(entry), file, wrote, writeError);
  }
  return fail(pathOf(folder, name) + " cannot be written: no free temporary name");
}

bool SaveTransaction::stageLink(int folder, const std::string& name, int fromFolder, const std::string& fromName) {
  const FileLayer::Handle where = handleOf(folder), from = handleOf(fromFolder);
  if (where == FileLayer::kNoHandle || from == FileLayer::kNoHandle) return fail("no folder for " + name);
  if (!plainEntryName(name)) return fail("\"" + name + "\" cannot be a file name");
  if (files_.entryKind(from, fromName) != EntryKind::File) return false;  // the caller writes the content instead
  uint64_t token;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    token = seed_ + 0x9E3779B97F4A7C15ull * ++counter_;
  }
  Entry entry{folder, name + "." + hexToken(token) + kTemporarySuffix, name, {}, true};
  if (!files_.linkFile(from, fromName, where, entry.temporary)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
  return true;
}

bool SaveTransaction::linkInPlace(int folder, const std::string& name, int fromFolder, const std::string& fromName) {
  const FileLayer::Handle where = handleOf(folder), from = handleOf(fromFolder);
  if (where == FileLayer::kNoHandle || from == FileLayer::kNoHandle || !files_.linkFile(from, fromName, where, name))
    return false;  // the name is taken (or the link cannot be made): the caller stages instead
  std::lock_guard<std::mutex> lock(mutex_);
  Entry entry{folder, {}, name, {}, true};
  entry.inPlace = true;
  entries_.push_back(std::move(entry));
  return true;
}

void SaveTransaction::keepReplaced(const std::string& keepName) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!entries_.empty() && plainEntryName(keepName)) entries_.back().keep = keepName;
}

bool SaveTransaction::flushFolders() {
  if (durability_ != Durability::Flushed) return true;
  bool ok = true;
  for (const Folder& f : folders_) {
    if (!files_.flushFolder(f.handle.get()))
      ok = fail("the folder " + joinRelative(base_, f.relative) + " cannot be flushed", errno);
  }
  return ok;
}

bool SaveTransaction::writeJournal() {
  std::vector<JournalEntry> list;
  for (const Entry& e : entries_)
    if (!e.inPlace) list.push_back({folders_[size_t(e.folder)].relative, e.temporary, e.final, e.keep});
  const std::string text = journalText(list);
  const int home = folder("");
  if (home < 0) return false;
  // The journal itself goes in whole or not at all: staged and flushed, then renamed in.
  const size_t before = entries_.size();
  if (!stage(home, journalName_, text.data(), text.size())) return false;
  const Entry journal = entries_.back();
  entries_.resize(before);
  const FileLayer::Handle where = folders_[size_t(home)].handle.get();
  // Its bytes are flushed already; the rename becomes durable with the folder flush below.
  if (!files_.renameFile(where, journal.temporary, where, journalName_)) {
    const int error = errno;
    files_.removeFile(where, journal.temporary);
    return fail("the save's journal " + pathOf(home, journalName_) + " cannot be written", error);
  }
  journalWritten_ = true;
  if (durability_ == Durability::Flushed && !files_.flushFolder(where))
    return fail("the folder " + (base_.empty() ? std::string(".") : base_) + " cannot be flushed", errno);
  return true;
}

bool SaveTransaction::commit() {
  if (!failure_.empty()) {
    rollBack();
    return false;
  }
  // The temporary files' names must be on disk before a journal may point at them.
  if (!flushFolders() || (!journalName_.empty() && entries_.size() > 1 && !writeJournal())) {
    rollBack();
    return false;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.inPlace) continue;
    const FileLayer::Handle where = folders_[size_t(e.folder)].handle.get();
    if (putInPlace(files_, where, e.temporary, e.final, e.keep)) {
      // A rename onto another name of the same file does nothing and leaves the temporary name.
      if (e.linked && files_.entryKind(where, e.temporary) != EntryKind::None) files_.removeFile(where, e.temporary);
      continue;
    }
    fail(pathOf(e.folder, e.final) + " cannot be put in place", errno);
    if (journalWritten_) {
      // What is done cannot be undone (the old files are gone); the journal finishes the rest later.
      unfinished_ = true;
      std::lock_guard<std::mutex> lock(failureMutex_);
      failureNote_ = " (the save will be finished when the project is next opened or saved)";
      composeFailure();
      return false;
    }
    entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(i));  // those are in place
    rollBack();
    return false;
  }
  committed_ = true;
  flushFolders();
  if (journalWritten_) {
    const int home = folder("");
    if (home >= 0) {
      // Not flushed: should the removal be lost, the journal names no temporary file left, and
      // finishing it does nothing.
      files_.removeFile(folders_[size_t(home)].handle.get(), journalName_);
    }
  }
  entries_.clear();
  return true;
}

void SaveTransaction::rollBack() {
  for (const Entry& e : entries_)
    files_.removeFile(folders_[size_t(e.folder)].handle.get(), e.inPlace ? e.final : e.temporary);
  entries_.clear();
}

bool finishInterruptedSave(FileLayer& files, const std::string& base, const std::string& journalName,
                           const JournalScope& scope, std::string* why) {
  FolderHandle home = openFolderPath(files, base, false);
  if (!home || files.entryKind(home.get(), journalName) == EntryKind::None) return true;
  std::vector<unsigned char> bytes;
  std::vector<JournalEntry> entries;
  const bool read = files.readFile(home.get(), journalName, kMaxJournalBytes, bytes);
  if (!read || !parseJournal(std::string(bytes.begin(), bytes.end()), scope, entries)) {
    files.removeFile(home.get(), journalName);  // not ours, or not whole: nothing to finish
    return true;
  }
  bool ok = true;
  std::vector<FolderHandle> touched;
  for (const JournalEntry& e : entries) {
    FolderHandle folder = openFolderPath(files, joinRelative(base, e.folder), false);
    if (!folder) continue;  // gone, or made a link since: nothing of ours to put there
    if (files.entryKind(folder.get(), e.temporary) == EntryKind::File &&
        !putInPlace(files, folder.get(), e.temporary, e.final, e.keep)) {
      const int error = errno;
      ok = false;
      if (why && why->empty())
        *why = "an interrupted save could not be finished: " + joinRelative(joinRelative(base, e.folder), e.final) +
               " cannot be put in place" + withSystemReason(error);
    }
    touched.push_back(std::move(folder));
  }
  if (!ok) return false;
  for (const FolderHandle& folder : touched) files.flushFolder(folder.get());
  files.removeFile(home.get(), journalName);
  files.flushFolder(home.get());
  return true;
}

void sweepTemporaries(FileLayer& files, FileLayer::Handle folder,
                      const std::function<bool(const std::string&)>& belongs) {
  for (const std::string& name : files.listFolder(folder)) {
    const std::string final = finalNameOf(name);
    if (!final.empty() && belongs(final)) files.removeFile(folder, name);
  }
}
