/*
 * Gives saves and loads their folder and file operations, built on descriptors under POSIX and on
 * remembered path strings under Windows. Callers get the one layer from systemFileLayer, open a
 * folder with openFolderPath, which walks a relative path through openFolder, and pass the handle
 * on with single entry names. Those names go through plainEntryName before they reach the system.
 * A new file is created, written, flushed and closed, then renamed, and the folder is flushed last
 * so that the new name lasts too.
 */
#include "storage/file_layer.h"

#include <cerrno>
#include <new>

#include "storage/file_stamp.h"
#include "storage/system_reason.h"

#ifdef _WIN32
#include <windows.h>

#include <mutex>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

// The set of refused characters is built with an explicit length of 3, since a plain literal would
// end at its NUL. The backslash is refused on every system, so "a\b" fails under POSIX as well.
bool plainEntryName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Cuts at the last separator, which lands in neither half: "temp/history3" has it at index 4,
// giving "temp" and "history3". A path ending in a separator gives an empty name.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("/\\");  // both separate folders there
#else
  const size_t slash = path.find_last_of('/');
#endif
  if (slash == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

FolderHandle openFolderPath(FileLayer& files, const std::string& path, bool create) {
  // A leading slash or backslash, or a colon in second place as in "C:", counts as absolute. Such
  // a path skips the walk below, and `create` has no effect on it.
  const bool absolute = (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() >= 2 && path[1] == ':');
  if (absolute) return FolderHandle(files, files.openAbsoluteFolder(path));
  FolderHandle current(files, files.workingFolder());
  size_t start = 0;
  // The test is <= so that an empty path still enters once, finds an empty part and leaves with
  // the working folder. "temp//history3" gives "temp", an empty part that is skipped, then
  // "history3".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") {
      if (end == path.size()) break;
      continue;
    }
    if (!plainEntryName(part)) return {};
    // The child is opened relative to `current`, so the parent must stay open until this returns.
    // The move below then closes the parent.
    FolderHandle next(files, files.openFolder(current.get(), part, create));
    if (!next) return {};
    current = std::move(next);
    if (end == path.size()) break;
  }
  return current;
}

namespace {

#ifndef _WIN32

// Handles are plain descriptors widened to 64 bits, and the class keeps no state of its own.
class PosixFileLayer final : public FileLayer {
 public:
  // A special negative value that the *at calls take as the current directory. It differs from
  // kNoHandle, so a FolderHandle holding it counts as open, while closeFolder passes over it.
  Handle workingFolder() override { return AT_FDCWD; }

  Handle openFolder(Handle at, const std::string& name, bool create) override {
    if (!plainEntryName(name)) return kNoHandle;
    // EEXIST is no failure here: the open below decides whether what exists is a real folder.
    if (create && ::mkdirat(int(at), name.c_str(), 0777) != 0 && errno != EEXIST) return kNoHandle;
    const int fd = ::openat(int(at), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR) {
      // A link to a folder is refused as "not a folder": say it is a link.
      struct stat info;
      // fstatat may overwrite errno, so both outcomes set it again.
      if (::fstatat(int(at), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) errno = ELOOP;
      else errno = ENOTDIR;
    }
    return fd < 0 ? kNoHandle : fd;
  }
  Handle openAbsoluteFolder(const std::string& path) override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? kNoHandle : fd;
  }
  void closeFolder(Handle folder) override {
    if (folder >= 0) ::close(int(folder));
  }
  Handle createFile(Handle folder, const std::string& name) override {
    if (!plainEntryName(name)) return kNoHandle;
    // O_CREAT with O_EXCL makes the check for an existing name and the creation one step, so no
    // other process can slip a file in between.
    const int fd = ::openat(int(folder), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd < 0 ? kNoHandle : fd;
  }
  bool writeFile(Handle file, const void* bytes, size_t size) override {
    const char* p = static_cast<const char*>(bytes);
    // write may take only part of the bytes, so the loop moves on by what was taken: of 100 bytes
    // with 60 taken, the next call offers 40. Zero bytes succeed without a call, and after a
    // failure the bytes already written stay in the file.
    while (size > 0) {
      const ssize_t n = ::write(int(file), p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) errno = EIO;  // a write that takes nothing and tells no reason
      if (n <= 0) return false;
      p += n;
      size -= size_t(n);
    }
    return true;
  }
  bool flushFile(Handle file) override { return ::fsync(int(file)) == 0; }
  // Some file systems report a failed write only at close, so the result matters even after good
  // writes.
  bool closeFile(Handle file) override { return ::close(int(file)) == 0; }
  bool flushFolder(Handle folder) override {
    // AT_FDCWD is no real descriptor and fsync cannot take it, so the working folder is opened for
    // the moment of the flush.
    if (folder != AT_FDCWD) return ::fsync(int(folder)) == 0;
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
  }
  bool renameFile(Handle fromFolder, const std::string& from, Handle toFolder, const std::string& to) override {
    return plainEntryName(from) && plainEntryName(to) &&
           ::renameat(int(fromFolder), from.c_str(), int(toFolder), to.c_str()) == 0;
  }
  bool linkFile(Handle fromFolder, const std::string& from, Handle toFolder, const std::string& to) override {
    // Without AT_SYMLINK_FOLLOW a link to a link names the link, never what it points to.
    return plainEntryName(from) && plainEntryName(to) &&
           ::linkat(int(fromFolder), from.c_str(), int(toFolder), to.c_str(), 0) == 0;
  }
  bool removeFile(Handle folder, const std::string& name) override {
    // Flags of 0 ask for a file's removal; removeFolder passes AT_REMOVEDIR for folders.
    return plainEntryName(name) && ::unlinkat(int(folder), name.c_str(), 0) == 0;
  }
  EntryKind entryKind(Handle folder, const std::string& name) override {
    struct stat info;
    // None also covers a name that is refused or cannot be queried, not just a missing entry.
    if (!plainEntryName(name) || ::fstatat(int(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return EntryKind::None;
    if (S_ISREG(info.st_mode)) return EntryKind::File;
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    return EntryKind::Other;
  }
  bool readFile(Handle folder, const std::string& name, size_t limit, std::vector<unsigned char>& out) override {
    out.clear();
    if (!plainEntryName(name)) return false;
    // O_NONBLOCK: a fifo placed where a cell belongs must not hang the load.
    const int fd = ::openat(int(folder), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    // Asks about the open descriptor, not the name, so the type and size checked belong to the
    // very file that is read even if the name is replaced meanwhile.
    bool ok = ::fstat(fd, &info) == 0;
    // Not a plain file, or over the caller's limit: reasons the caller can tell apart.
    if (ok && !S_ISREG(info.st_mode)) ok = false, errno = EINVAL;
    // The limit itself is allowed: with a limit of 100, a file of 100 bytes passes and one of 101
    // fails.
    if (ok && uint64_t(info.st_size) > limit) ok = false, errno = EFBIG;
    if (ok) {
      try {
        out.resize(size_t(info.st_size));
      } catch (const std::bad_alloc&) {
        ok = false;
        errno = ENOMEM;
      }
    }
    size_t done = 0;
    while (ok && done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the file shrank: what was read stands
      done += size_t(n);
    }
    ::close(fd);
    // Cuts the buffer to the bytes that arrived, so a file that shrank from 10 bytes to 6 gives 6
    // and no zero padding. A failure leaves it empty.
    out.resize(ok ? done : 0);
    return ok;
  }
  std::vector<std::string> listFolder(Handle folder) override {
    std::vector<std::string> names;
    // Opens the folder afresh because fdopendir takes the descriptor over and closedir closes it;
    // the caller's handle must outlive the listing. The new descriptor also has its own read
    // position.
    const int fd = ::openat(int(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      ::close(fd);
      return names;
    }
    // Names come in the order the system gives them, unsorted. An empty result can mean an empty
    // folder or one that could not be opened.
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
  }
  bool removeFolder(Handle at, const std::string& name) override {
    return plainEntryName(name) && ::unlinkat(int(at), name.c_str(), AT_REMOVEDIR) == 0;
  }
  bool stampFile(Handle folder, const std::string& name, FileStamp& stamp) override {
    struct stat info;
    if (!plainEntryName(name) || ::fstatat(int(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
      return false;
    stamp.size = uint64_t(info.st_size);
    // Widened before multiplying so the product is computed in 64 bits: 2 s and 5 ns become
    // 2000000005.
    stamp.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.fileId = uint64_t(info.st_ino);
    return true;
  }
  Handle lockFile(Handle folder, const std::string& name) override {
    if (!plainEntryName(name)) return kNoHandle;
    const int fd = ::openat(int(folder), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return kNoHandle;
    // Between the open and the lock the holder may have removed the file (with its folder):
    // a lock on a file that nothing names any more holds nothing.
    struct stat held, named;
    // flock belongs to each separate open, so a second lockFile in this process is refused like
    // one from another. Inode numbers are unique only within one file system, hence the device is
    // compared too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::fstatat(int(folder), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      ::close(fd);
      return kNoHandle;
    }
    return fd;
  }
  void unlockFile(Handle lock) override {
    // Closing the descriptor releases the flock; the file stays on disk.
    if (lock >= 0) ::close(int(lock));
  }
};

#else

// Windows has no calls relative to an open folder, so a folder is its path, checked for
// reparse points (links and junctions) when it is opened. Renames go through to the disk
// before they return, which stands in for flushing the folder.
class WindowsFileLayer final : public FileLayer {
 public:
  // Every failed call leaves its reason in errno, as on the other systems.
  static bool failed() {
    // Must run straight after the failed call, before another system call replaces the last error.
    // The false it returns lets callers write `call || failed()`.
    errno = systemErrorOfWindows(GetLastError());
    return false;
  }
  static Handle noHandle() {
    failed();
    return kNoHandle;
  }

  // Zero stands for the working folder: join then returns the bare name, which Windows resolves
  // against the current directory. Remembered folders start at 1.
  Handle workingFolder() override { return 0; }

  Handle openFolder(Handle at, const std::string& name, bool create) override {
    if (!plainEntryName(name)) return kNoHandle;
    const std::string path = join(at, name);
    if (create) CreateDirectoryA(path.c_str(), nullptr);  // an existing one is checked below
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return noHandle();
    // Tested before the directory flag, because a link to a folder carries both.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return errno = ELOOP, kNoHandle;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return errno = ENOTDIR, kNoHandle;
    return remember(path);
  }
  Handle openAbsoluteFolder(const std::string& path) override {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return noHandle();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return errno = ENOTDIR, kNoHandle;
    return remember(path);
  }
  // Stores the path in a free slot or a new one and returns the slot plus one. With handles 1, 2
  // and 3 given out, closing 2 frees slot 1, and the next folder becomes handle 2 again, so a
  // handle must not be used after its close.
  Handle remember(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!unused_.empty()) {
      const size_t slot = unused_.back();
      unused_.pop_back();
      folders_[slot] = path;
      return Handle(slot + 1);
    }
    folders_.push_back(path);
    return Handle(folders_.size());
  }
  void closeFolder(Handle folder) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Passes over the working folder and kNoHandle. Each handle may be closed just once, since a
    // slot listed twice in unused_ would be shared by two later folders; FolderHandle ensures this
    // by forgetting its handle.
    if (folder <= 0 || size_t(folder) > folders_.size()) return;
    folders_[size_t(folder) - 1].clear();
    unused_.push_back(size_t(folder) - 1);
  }
  Handle createFile(Handle folder, const std::string& name) override {
    if (!plainEntryName(name)) return kNoHandle;
    // CREATE_NEW fails on any existing name, a link included.
    HANDLE file = CreateFileA(join(folder, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return file == INVALID_HANDLE_VALUE ? noHandle() : Handle(reinterpret_cast<intptr_t>(file));
  }
  bool writeFile(Handle file, const void* bytes, size_t size) override {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
      // WriteFile counts in 32 bits, so larger data goes in pieces of at most 1 GiB: 3 GiB takes
      // at least three calls.
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
      DWORD written = 0;
      if (!WriteFile(handle(file), p, chunk, &written, nullptr)) return failed();
      if (written == 0) return errno = EIO, false;
      p += written;
      size -= written;
    }
    return true;
  }
  bool flushFile(Handle file) override { return FlushFileBuffers(handle(file)) != 0 || failed(); }
  bool closeFile(Handle file) override { return CloseHandle(handle(file)) != 0 || failed(); }
  bool flushFolder(Handle) override { return true; }
  bool renameFile(Handle fromFolder, const std::string& from, Handle toFolder, const std::string& to) override {
    return plainEntryName(from) && plainEntryName(to) &&
           (MoveFileExA(join(fromFolder, from).c_str(), join(toFolder, to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
            failed());
  }
  bool linkFile(Handle fromFolder, const std::string& from, Handle toFolder, const std::string& to) override {
    // A link has the kind Other, so it is turned down here before a hard link is made.
    if (!plainEntryName(from) || !plainEntryName(to) || entryKind(fromFolder, from) != EntryKind::File) return false;
    // CreateHardLinkA takes the new name first and the existing file second.
    return CreateHardLinkA(join(toFolder, to).c_str(), join(fromFolder, from).c_str(), nullptr) != 0 || failed();
  }
  bool removeFile(Handle folder, const std::string& name) override {
    return plainEntryName(name) && (DeleteFileA(join(folder, name).c_str()) != 0 || failed());
  }
  EntryKind entryKind(Handle folder, const std::string& name) override {
    if (!plainEntryName(name)) return EntryKind::None;
    const DWORD attributes = GetFileAttributesA(join(folder, name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::None;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Other;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
  }
  bool readFile(Handle folder, const std::string& name, size_t limit, std::vector<unsigned char>& out) override {
    out.clear();
    if (entryKind(folder, name) != EntryKind::File) return false;
    HANDLE file = CreateFileA(join(folder, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed();
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) && uint64_t(size.QuadPart) <= limit;
    if (!ok) errno = EFBIG;
    if (ok) {
      try {
        out.resize(size_t(size.QuadPart));
      } catch (const std::bad_alloc&) {
        ok = false;
        errno = ENOMEM;
      }
    }
    size_t done = 0;
    while (ok && done < out.size()) {
      const size_t left = out.size() - done;
      DWORD read = 0;
      if (!ReadFile(file, out.data() + done, left > (1u << 30) ? (1u << 30) : DWORD(left), &read, nullptr) ||
          read == 0)
        break;
      done += read;
    }
    CloseHandle(file);
    out.resize(ok ? done : 0);
    return ok;
  }
  std::vector<std::string> listFolder(Handle folder) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // The pattern is joined directly, since "*" is a search and not an entry name.
    HANDLE search = FindFirstFileA(join(folder, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
  }
  bool removeFolder(Handle at, const std::string& name) override {
    // The kind check turns away links, which RemoveDirectoryA could otherwise remove.
    return plainEntryName(name) && entryKind(at, name) == EntryKind::Folder && RemoveDirectoryA(join(at, name).c_str()) != 0;
  }
  bool stampFile(Handle folder, const std::string& name, FileStamp& stamp) override {
    // Goes through readFileStamp, so the time is in the same units as in a stamp read by path.
    return entryKind(folder, name) == EntryKind::File && readFileStamp(join(folder, name), stamp);
  }
  Handle lockFile(Handle folder, const std::string& name) override {
    // A missing file gets past this check because OPEN_ALWAYS creates it.
    if (!plainEntryName(name) || entryKind(folder, name) == EntryKind::Other) return kNoHandle;
    // Opened without sharing: while the handle is open nobody else opens, renames or removes it.
    HANDLE file = CreateFileA(join(folder, name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return file == INVALID_HANDLE_VALUE ? kNoHandle : Handle(reinterpret_cast<intptr_t>(file));
  }
  void unlockFile(Handle lock) override {
    if (lock != kNoHandle) CloseHandle(handle(lock));
  }

 private:
  static HANDLE handle(Handle file) { return reinterpret_cast<HANDLE>(intptr_t(file)); }
  // Builds the path for a name in a remembered folder. Opening "temp/history3" first joins handle
  // 0 and "temp" into "temp", then that folder's handle and "history3" into "temp\history3". The
  // result is a copy, so it stays valid once the lock is released.
  std::string join(Handle folder, const std::string& name) {
    if (folder == 0) return name;
    std::lock_guard<std::mutex> lock(mutex_);
    // An unknown folder gives an empty path, on which every call fails.
    if (folder < 0 || size_t(folder) > folders_.size() || folders_[size_t(folder) - 1].empty()) return {};
    return folders_[size_t(folder) - 1] + "\\" + name;
  }
  // Guards folders_ and unused_. remember and join each take it themselves, so neither may be
  // called with it held.
  std::mutex mutex_;
  // Slot i holds the path of handle i + 1; an empty string marks a closed one.
  std::vector<std::string> folders_;
  std::vector<size_t> unused_;
};

#endif

}  // namespace

FileLayer& systemFileLayer() {
#ifdef _WIN32
  // Built on the first call and kept until the program ends, so the pointers FolderHandle stores
  // stay good.
  static WindowsFileLayer layer;
#else
  static PosixFileLayer layer;
#endif
  return layer;
}
