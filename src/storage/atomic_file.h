#pragma once
#include <cstddef>
#include <string>

// Files are replaced by writing a temporary file beside them and renaming it over the
// old one, so a crash or a full disk mid-write leaves the old file whole.

// The temporary name used for path (in the same directory, so the rename stays on one file system).
std::string temporaryPathFor(const std::string& path);
// Creates or truncates path and writes size bytes with one fwrite; false on any short write or close error
// (a partial file is removed).
bool writeWholeFile(const std::string& path, const void* data, size_t size);
// Renames from over to, replacing to.
bool replaceFile(const std::string& from, const std::string& to);
bool writeFileAtomically(const std::string& path, const void* data, size_t size);
void removeFileQuietly(const std::string& path);
