#pragma once
#include <cstddef>
#include <string>

// A single file replaced as a whole: written under a fresh temporary name beside it (never
// through a link), flushed, then renamed over the old one, so a crash, a power cut or a full
// disk mid-write leaves the old file whole. path is relative to the working folder, and no
// folder on the way may be a link.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* why = nullptr);
void removeFileQuietly(const std::string& path);
// Renames from over to, replacing to (a link there itself, never its target), through to the
// disk on Windows. For callers that stage files of their own; a save uses SaveTransaction.
bool replaceFile(const std::string& from, const std::string& to);
