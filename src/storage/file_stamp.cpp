#include "storage/file_stamp.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool readFileStamp(const std::string& path, FileStamp& stamp) {
#ifdef _WIN32
  // The file index tells a file put in place of another apart even when size and time agree
  // (times there are coarse, and a copy keeps its time). The reparse flag opens a link itself.
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!ok || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) return false;
  stamp.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // Kept in the system's 100 ns ticks: stamps are only compared, and ns would not fit.
  stamp.modifiedNs = int64_t((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
  stamp.fileId = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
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
