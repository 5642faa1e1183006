#pragma once

// True when the arguments name a command-line command (export, import, --help, --version):
// such a run opens no window and needs no display.
bool isCommandLineRun(int argc, char** argv);
// Runs it and gives the exit status: 0 on success, 1 when the command failed, 2 for a usage fault.
int runCommandLine(int argc, char** argv);
