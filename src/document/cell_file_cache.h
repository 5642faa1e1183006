#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/image.h"

// A cell's pixels as a key: 64-bit hash plus the size, so equal keys mean the same encoded PNG.
struct CellContentKey {
  uint64_t hash = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const CellContentKey&) const = default;
};

// A file's identity, size and modification time: any change to the file changes one of them.
struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  uint64_t fileId = 0;  // the inode where the system has one, else 0
  bool operator==(const FileStamp&) const = default;
};

// What this process knows a cell file holds: the content it was written or read with and
// the file's stamp then, so a file changed behind our back is not trusted.
struct CellFileRecord {
  CellContentKey key;
  FileStamp stamp;
  std::string dir;  // the project directory it belongs to (links are made only within one)
};

// Lets a save reuse the file of a cell that has not changed since it was last written or read.
struct CellFileCache {
  std::unordered_map<std::string, CellFileRecord> files;   // path -> what it holds
  std::unordered_map<const Image*, std::string> lastFile;  // cell -> its newest file
  // Cell files a load could not read whole, with the content their cell was given instead:
  // such a file is not written over until that cell holds something else.
  std::unordered_map<std::string, CellContentKey> damaged;
};
