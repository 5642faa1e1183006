#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/rotopix_main.h"
#include "app/video_options.h"
#include "app/working_folder.h"
#include "cli/cli_main.h"
#include "platform/picture_memory.h"
#include "platform/screen.h"
#include "platform/session.h"
#ifdef _WIN32
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_desktop.h"
using PlatformBackend = Win32Backend;
using PlatformDesktop = Win32Desktop;
#else
#include "platform/sdl/sdl_backend.h"
#include "platform/x11/x11_desktop.h"
using PlatformBackend = SdlBackend;
using PlatformDesktop = X11Desktop;
#endif

#if defined(__SANITIZE_ADDRESS__)
// The leak check of sanitizer builds: D-Bus, which SDL opens for input methods, keeps
// buffers it never frees to the end of the process. Only leaks inside it are let pass.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// Its list of the suppressions used would follow the program's own last message on stderr.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

int main(int argc, char** argv) {
  keepFreedPicturesForReuse();
  // export, import, --help and --version need no display: decided before the window system starts.
  if (isCommandLineRun(argc, argv)) return runCommandLine(argc, argv);
  const std::vector<std::string> given(argv + 1, argv + argc);
  std::string asked = askedForText(given);
  if (!asked.empty()) {
    char* request[] = {argv[0], asked.data(), nullptr};
    return runCommandLine(2, request);
  }
  // A mistyped option must not cost a window the user then has to close.
  const std::string problem = windowArgumentsProblem(given);
  if (!problem.empty()) {
    std::fprintf(stderr, "rotopix: %s; see rotopix --help\n", problem.c_str());
    return 2;
  }

  // Before anything is written: a run without a display ends at once.
  PlatformBackend backend;
  PlatformDesktop desktop;
  if (!backend.ok()) {
#ifndef _WIN32
    if (backend.noDisplay()) {
      std::fprintf(stderr, "rotopix: %s: set DISPLAY, or use rotopix export or import, which need none\n",
                   backend.error().c_str());
      return 1;
    }
#endif
    std::fprintf(stderr, "rotopix: cannot start the window system: %s\n", backend.error().c_str());
    return 1;
  }

#ifndef _WIN32
  if (inWaylandSession()) std::fprintf(stderr, "rotopix: %s\n", waylandSessionNote().c_str());
#endif
  const std::string share = findShareFolder(currentExecutablePath(argv[0]));
  // A clip is named relative to where the user stands, before the folder may change.
  WorkingFolderChoice where = chooseWorkingFolder(videoOptionsLast(given), share);
  std::string why;
  if (!where.usable) {
    std::fprintf(stderr, "rotopix: %s\n", where.why.c_str());
    return 2;
  }
  if (!where.folder.empty() && !prepareWorkingFolder(where.folder, share, why)) {
    std::fprintf(stderr, "rotopix: %s\n", why.c_str());
    return 1;
  }
  std::error_code error;
  if (where.changeTo) std::filesystem::current_path(where.folder, error);
  if (error) {
    std::fprintf(stderr, "rotopix: cannot work in %s: %s\n", where.folder.c_str(), error.message().c_str());
    return 1;
  }
  std::vector<char*> arguments{argv[0]};
  for (std::string& a : where.arguments) arguments.push_back(a.data());
  arguments.push_back(nullptr);

  attachPlatform(&backend, &desktop);
  int status = runRotopix(static_cast<int>(arguments.size()) - 1, arguments.data());
  detachPlatform();
  return status;
}
