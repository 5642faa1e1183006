/*
 * Picks the command named by argv[1], hands the other words to its parser and worker, and turns
 * the outcome into the exit status. isCommandLineRun() must have returned true before
 * runCommandLine() is called, which reads argv[1] unchecked and treats a name it does not test for
 * as import.
 */
#include "cli/cli_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/export_apng.h"
#include "cli/export_aseprite.h"
#include "cli/export_folder.h"
#include "cli/export_gif.h"
#include "cli/export_job.h"
#include "cli/export_sheet.h"
#include "cli/export_video.h"
#include "cli/export_webp.h"
#include "cli/help_text.h"
#include "cli/import_command.h"

namespace {

int usageFault(const char* command, const std::string& why) {
  std::fprintf(stderr, "rotopix %s: %s\nTry 'rotopix --help'.\n", command, why.c_str());
  return 2;
}

int failed(const char* command, const std::string& why) {
  std::fprintf(stderr, "rotopix %s: %s\n", command, why.c_str());
  return 1;
}

int runExport(const std::vector<std::string>& words) {
  ExportJob job;
  std::string why;
  if (!parseExportArguments(words, job.options, why)) return usageFault("export", why);
  // prepareExport() can fail for either reason, so job.commandFault decides between status 2 with
  // the help hint and a plain 1.
  if (!prepareExport(job, why)) return job.commandFault ? usageFault("export", why) : failed("export", why);
  bool ok = false;
  switch (job.options.format) {
    case ExportFormat::Gif: ok = exportGif(job, why); break;
    case ExportFormat::Sheet: ok = exportSheet(job, why); break;
    case ExportFormat::Png: ok = exportSinglePng(job, why); break;
    case ExportFormat::Folder: ok = exportFolder(job, why); break;
    case ExportFormat::Apng: ok = exportApng(job, why); break;
    case ExportFormat::Webp: ok = exportWebp(job, why); break;
    case ExportFormat::Aseprite: ok = exportAseprite(job, why); break;
    case ExportFormat::Mp4:
    case ExportFormat::Webm: ok = exportVideo(job, why); break;
  }
  return ok ? 0 : failed("export", why);
}

}  // namespace

bool isCommandLineRun(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return false;
  const std::string first = argv[1];
  return first == "export" || first == "import" || first == "--help" || first == "-h" || first == "--version";
}

int runCommandLine(int argc, char** argv) {
  const std::string first = argv[1];
  std::vector<std::string> words;
  for (int i = 2; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  if (first == "--help" || first == "-h") {
    std::fputs(helpText().c_str(), stdout);
    return 0;
  }
  if (first == "--version") {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }
  // Help is looked for before any parsing, so it is shown even when other words are wrong or when
  // it stands where an option's value would.
  for (const std::string& w : words) {
    if (w == "--") break;  // what follows is a file name, even "--help"
    if (w == "--help" || w == "-h") {
      std::fputs(helpText().c_str(), stdout);
      return 0;
    }
  }
  if (first == "export") return runExport(words);
  std::string why;
  ImportOptions options;
  // The second check needs parsed options and is skipped when parsing fails; a fault in either is
  // a usage fault, while importProject() failing gives 1.
  if (!parseImportArguments(words, options, why) || !importOptionsFitInput(options, why))
    return usageFault("import", why);
  if (!importProject(options, why)) return failed("import", why);
  return 0;
}
