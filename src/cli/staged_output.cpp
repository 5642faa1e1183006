#include "cli/staged_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "storage/atomic_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::strerror(error); }

// Creates path exclusively (never following a link left there) and writes it whole.
// Messages name `shown`, the file the user asked for, not the temporary one.
bool writeNewFile(const std::string& path, const std::string& shown, const void* data, size_t size, std::string& why) {
#ifdef _WIN32
  std::FILE* file = std::fopen(path.c_str(), "wb");
#else
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && !file) ::close(fd);
#endif
  if (!file) {
    why = "cannot write " + shown + ": " + reason(errno);
    return false;
  }
  bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
  int error = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    why = "cannot write " + shown + ": " + reason(error ? error : EIO);
    removeFileQuietly(path);
  }
  return ok;
}

}  // namespace

bool StagedOutput::prepareFolder(const std::string& folder, std::string& why) {
  if (folder.empty()) return true;
  std::error_code error;
  std::vector<fs::path> missing;
  for (fs::path p = fs::path(folder); !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!fs::create_directory(*it, error) && error) {
      why = "cannot make the folder " + it->string() + ": " + error.message();
      return false;
    }
    madeFolders_.push_back(it->string());
  }
  if (!fs::is_directory(folder, error)) {
    why = "cannot write into " + folder + ": it is not a folder";
    return false;
  }
  return true;
}

bool StagedOutput::stage(const std::string& path, const void* data, size_t size, std::string& why) {
  const fs::path target(path);
  std::string hidden = target.filename().string();
  hidden.insert(hidden.begin(), '.');
  hidden.append(".part");
  const std::string temporary = (target.parent_path() / hidden).string();
  removeFileQuietly(temporary);  // left by an export that was killed; never one of the user's files
  if (!writeNewFile(temporary, path, data, size, why)) return false;
  files_.push_back({temporary, path});
  return true;
}

bool StagedOutput::commit(std::string& why) {
  // Everything that could stop a rename is looked for first, so a refused export renames nothing.
  for (const File& f : files_) {
    std::error_code error;
    if (fs::is_directory(f.path, error)) {
      why = "cannot write " + f.path + ": a folder of that name is in the way";
      return false;
    }
  }
  for (File& f : files_) {
    if (!replaceFile(f.temporary, f.path)) {
      why = "cannot write " + f.path + ": the finished file could not be put in place";
      return false;
    }
    f.temporary.clear();
  }
  committed_ = true;
  files_.clear();
  madeFolders_.clear();
  return true;
}

void StagedOutput::rollBack() {
  if (committed_) return;
  for (const File& f : files_)
    if (!f.temporary.empty()) removeFileQuietly(f.temporary);
  files_.clear();
  // Only folders this export made, and only while empty: nothing of the user's goes.
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) {
    std::error_code error;
    fs::remove(*it, error);
  }
  madeFolders_.clear();
}
