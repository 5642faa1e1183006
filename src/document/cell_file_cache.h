#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A file's identity, size and modification time: any change to the file changes one of them.
struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  uint64_t fileId = 0;  // the inode, or the file index on Windows
  bool operator==(const FileStamp&) const = default;
};

// What this process knows one cell file holds: the cell revision (see CellChanges) it was
// written or read with, and the file's stamp then, so a file changed behind our back is not trusted.
struct CellFile {
  uint64_t revision = 0;  // 0: nothing known
  FileStamp stamp;
};

// A file that holds a revision, for saves that can link or copy it instead of encoding.
struct RevisionHolder {
  std::string dir;  // the directory of projects it lies in (links are made only within one)
  std::string path;
  FileStamp stamp;
};

// Lets saves and loads reuse what this run wrote or read before.
struct CellFileCache {
  // Per project ("dir/name"), its cells' files as this run last wrote or read them, frame-major.
  std::unordered_map<std::string, std::vector<std::vector<CellFile>>> projects;
  // For the revisions the document's cells hold: files that hold them, one per directory.
  std::unordered_map<uint64_t, std::vector<RevisionHolder>> holders;
  // Cell files a load could not read whole, with the revision of the blank cell given instead:
  // such a file is not written over until that cell holds something else.
  std::unordered_map<std::string, uint64_t> damaged;
  // Projects last written as undo snapshots: files this run put there and nothing else writes into.
  std::unordered_set<std::string> snapshots;
  // The folders such snapshots lie in (one per run). Their files are linked from one snapshot
  // to the next, so a file there shares its identity with the holder of its revision: a load
  // of a snapshot whose cell list is no longer kept still knows its unchanged cells by that.
  std::unordered_set<std::string> snapshotDirs;
  // The snapshots whose cell lists `projects` keeps, oldest first. Only the last few are kept,
  // so a long session holds as much as a short one.
  std::deque<std::string> snapshotLists;
};

// Cell lists kept for this many snapshots (the ones undo and redo reach first).
constexpr size_t kSnapshotListsKept = 16;

std::string cacheProjectKey(const std::string& dir, const std::string& name);
// The file known for the cell (frame, layer) of a project, or nullptr.
const CellFile* knownCellFile(const CellFileCache& cache, const std::string& projectKey, int frame, int layer);
// Notes that `projects` now holds the cell list of snapshot projectKey in dir, letting the
// oldest go beyond kSnapshotListsKept.
void keepSnapshotList(CellFileCache& cache, const std::string& dir, const std::string& projectKey);
// Remembers that dir's file at path holds revision (replacing any holder in that directory).
void rememberHolder(CellFileCache& cache, uint64_t revision, const std::string& dir, const std::string& path,
                    const FileStamp& stamp);
