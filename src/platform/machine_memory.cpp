/*
 * Asks the operating system for the machine's memory, through GlobalMemoryStatusEx on Windows and
 * sysconf elsewhere.
 */
#include "platform/machine_memory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

uint64_t physicalMemoryBytes() {
#ifdef _WIN32
  MEMORYSTATUSEX status;
  // Windows needs the structure's size filled in before the call.
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? uint64_t(status.ullTotalPhys) : 0;
#else
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
#endif
}
