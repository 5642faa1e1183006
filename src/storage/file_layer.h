#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/cell_file_cache.h"

// The few file-system calls that saves and loads make. Every name is one path component
// inside a folder opened earlier, and no call follows a symbolic link, so a file placed in
// a received project cannot send a write (or a read) anywhere else. Tests put their own
// layer in place of the system's to fail a chosen call, stop at a chosen point or forget
// what was never flushed. A call that fails leaves the system's reason in errno (on Windows
// too), for the message that ends with it.
enum class EntryKind { None, File, Folder, Other };  // Other: a link, a device, ...

class FileLayer {
 public:
  using Handle = int64_t;
  static constexpr Handle kNoHandle = -1;

  virtual ~FileLayer() = default;
  // The working folder, where every path starts.
  virtual Handle workingFolder() = 0;
  // The folder `name` inside `at`, made first when `create`; kNoHandle for a link or anything not a folder.
  virtual Handle openFolder(Handle at, const std::string& name, bool create) = 0;
  // An absolute folder path as given, links on the way followed: such paths come from the
  // command line or a test, never from the files of a project.
  virtual Handle openAbsoluteFolder(const std::string& path) = 0;
  virtual void closeFolder(Handle folder) = 0;
  // A new empty file; refused when anything of that name exists, a link included.
  virtual Handle createFile(Handle folder, const std::string& name) = 0;
  virtual bool writeFile(Handle file, const void* bytes, size_t size) = 0;
  // Makes the file's bytes durable.
  virtual bool flushFile(Handle file) = 0;
  virtual bool closeFile(Handle file) = 0;
  // Makes the folder's entries (new, renamed, removed names) durable.
  virtual bool flushFolder(Handle folder) = 0;
  // Puts `from` in place of `to`, replacing whatever `to` is (a link itself, never its target).
  virtual bool renameFile(Handle fromFolder, const std::string& from, Handle toFolder, const std::string& to) = 0;
  // A second name for a file (never for a link's target).
  virtual bool linkFile(Handle fromFolder, const std::string& from, Handle toFolder, const std::string& to) = 0;
  virtual bool removeFile(Handle folder, const std::string& name) = 0;
  virtual EntryKind entryKind(Handle folder, const std::string& name) = 0;
  // The bytes of a plain file (never through a link); false when missing, unreadable or over `limit`.
  virtual bool readFile(Handle folder, const std::string& name, size_t limit, std::vector<unsigned char>& out) = 0;
  virtual std::vector<std::string> listFolder(Handle folder) = 0;
  // Removes an empty folder (a link of that name is never followed).
  virtual bool removeFolder(Handle at, const std::string& name) = 0;
  // A plain file's size, time and identity (never through a link); false when there is none.
  virtual bool stampFile(Handle folder, const std::string& name, FileStamp& stamp) = 0;
  // Holds the file `name` (made when missing) for this process alone until unlockFile, without
  // waiting: kNoHandle while another process (or another lock of this one) holds it, and for a
  // link. The system lets the lock go when the process ends, however it ends.
  virtual Handle lockFile(Handle folder, const std::string& name) = 0;
  virtual void unlockFile(Handle lock) = 0;
};

// The operating system's files.
FileLayer& systemFileLayer();

// A name the layer accepts: one non-empty component, not "." or "..", without "/", "\" or NUL.
bool plainEntryName(const std::string& name);

// An open folder, closed when it goes.
class FolderHandle {
 public:
  FolderHandle() = default;
  FolderHandle(FileLayer& files, FileLayer::Handle handle) : files_(&files), handle_(handle) {}
  ~FolderHandle() { reset(); }
  FolderHandle(FolderHandle&& other) noexcept : files_(other.files_), handle_(other.handle_) {
    other.handle_ = FileLayer::kNoHandle;
  }
  FolderHandle& operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
      reset();
      files_ = other.files_;
      handle_ = other.handle_;
      other.handle_ = FileLayer::kNoHandle;
    }
    return *this;
  }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  explicit operator bool() const { return handle_ != FileLayer::kNoHandle; }
  FileLayer::Handle get() const { return handle_; }
  void reset() {
    if (files_ && handle_ != FileLayer::kNoHandle) files_->closeFolder(handle_);
    handle_ = FileLayer::kNoHandle;
  }

 private:
  FileLayer* files_ = nullptr;
  FileLayer::Handle handle_ = FileLayer::kNoHandle;
};

// Opens a relative path ("saves", "temp/history3", "" for the working folder) one component
// at a time, making missing folders when `create`. Empty when a component is a link, is not
// a folder, or is "..". An absolute path is opened as it is (see openAbsoluteFolder).
FolderHandle openFolderPath(FileLayer& files, const std::string& path, bool create);

// Splits "a/b/c.png" into folder "a/b" and name "c.png" (folder "" for a bare name).
void splitPath(const std::string& path, std::string& folder, std::string& name);
