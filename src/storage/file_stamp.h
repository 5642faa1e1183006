#pragma once
#include <string>
#include <unordered_map>

#include "document/cell_file_cache.h"

// One status query; false when the file does not exist or cannot be queried.
bool readFileStamp(const std::string& path, FileStamp& stamp);

// The identity (inode) of every plain file in a folder, in one read of the folder: a file
// replaced, removed or made a link since it was stamped no longer has its identity there.
// False where the system gives no identities (then stamp each file), or the folder cannot be read.
bool readFolderFileIds(const std::string& path, std::unordered_map<std::string, uint64_t>& ids);
