#pragma once
#include <string>

#include "document/cell_file_cache.h"

// One status query; false when the file does not exist or cannot be queried.
bool readFileStamp(const std::string& path, FileStamp& stamp);
