#include "storage/file_stamp.h"

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool readFileStamp(const std::string& path, FileStamp& stamp) {
#ifdef _WIN32
  std::error_code error;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return false;
  stamp.modifiedNs = std::filesystem::last_write_time(path, error).time_since_epoch().count();
  stamp.fileId = 0;
  return !error;
#else
  struct stat info;
  // lstat: a link is never taken for the file it points to.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp.size = uint64_t(info.st_size);
  stamp.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.fileId = uint64_t(info.st_ino);
  return true;
#endif
}

bool readFolderFileIds(const std::string& path, std::unordered_map<std::string, uint64_t>& ids) {
  ids.clear();
#ifdef _WIN32
  (void)path;
  return false;
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* folder = ::fdopendir(fd);
  if (!folder) {
    ::close(fd);
    return false;
  }
  bool ok = true;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_type == DT_REG) {
      ids.emplace(entry->d_name, uint64_t(entry->d_ino));
    } else if (entry->d_type == DT_UNKNOWN) {
      ok = false;  // a file system that does not say: stamp each file instead
      break;
    }
  }
  ::closedir(folder);
  if (!ok) ids.clear();
  return ok;
#endif
}
