/*
 * Turns error codes from three sources into one set of short lower-case phrases that can end a
 * message. Everything funnels into the errno switch: a std::error_code is sorted by its category
 * first, and on Windows a system code is mapped to an errno value before it gets there. Codes the
 * switch does not list fall back to the C library's own text.
 */
#include "storage/system_reason.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

std::string systemReasonText(int error) {
  switch (error) {
    case ENOSPC: return "no space left on the device";
    case EROFS: return "read-only file system";
    case EACCES:
    case EPERM: return "permission denied";
#ifdef EDQUOT
    case EDQUOT: return "the disk quota is used up";
#endif
    case EFBIG: return "the file is too large for this file system or this process's file size limit";
    case ENAMETOOLONG: return "the name is too long";
    case ELOOP: return "a link is in the way (links are never followed)";
    case ENOTDIR: return "something on the way is not a folder";
    case EISDIR: return "a folder of that name is in the way";
    case ENOENT: return "no such file or folder";
    case EEXIST: return "something of that name is in the way";
    case EIO: return "input/output error (the disk or share may be failing)";
    case EMFILE:
    case ENFILE: return "too many open files";
    case ENOMEM: return "not enough memory";
    case EBUSY: return "the file is in use";
    case EXDEV: return "the files are on different devices";
    default: break;
  }
  // The result of strerror may be overwritten by a later call, so it is copied at once.
  std::string text = std::strerror(error);
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

std::string systemReasonText(const std::error_code& error) {
#ifdef _WIN32
  // Here the system category holds Windows codes, whose numbers mean something else as errno
  // values, so this test must come before the one below.
  if (error.category() == std::system_category()) return systemReasonText(systemErrorOfWindows(unsigned(error.value())));
#endif
  // Outside Windows both categories carry errno values.
  if (error.category() == std::generic_category() || error.category() == std::system_category())
    return systemReasonText(error.value());
  return error.message();
}

std::string withSystemReason(int error) { return error ? ": " + systemReasonText(error) : std::string(); }

#ifdef _WIN32
int systemErrorOfWindows(unsigned long windowsError) {
  switch (windowsError) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    // Every code not listed ends as EIO, so its own number is lost to the message.
    default: return EIO;
  }
}
#endif
