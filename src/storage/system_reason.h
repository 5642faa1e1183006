#pragma once
#include <string>
#include <system_error>

// The system's reason for a failed file call, as the end of a message: "no space left on
// the device", "read-only file system", "permission denied". `error` is an errno value; the
// file layer gives Windows errors as errno values too (systemErrorOfWindows).
std::string systemReasonText(int error);
// ": " and the reason, or nothing when no reason was told (0).
std::string withSystemReason(int error);
// The same for what std::filesystem reports.
std::string systemReasonText(const std::error_code& error);
#ifdef _WIN32
// The errno value that stands for a Windows error code, so one text serves both systems.
int systemErrorOfWindows(unsigned long windowsError);
#endif
