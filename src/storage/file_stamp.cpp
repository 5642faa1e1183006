#include "storage/file_stamp.h"

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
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
