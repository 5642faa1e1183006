#pragma once
#include "app/app_state.h"

// Each run keeps its undo snapshots and its marker in a folder of its own under temp/, locked
// while the run lives (storage/run_folder.h). The folder goes only when the run ends
// deliberately; a start-up that finds one whose lock is free knows that run ended otherwise
// (a crash, a kill, a closed window). Folders of runs still alive are never touched.

// Offers the unsaved work of each run that died, newest first ("Recover unsaved work of
// saves/NAME.rsc from <date time>? Y/N"), and makes this run's own folder, where its
// snapshots go from now on. A run whose work is declined is removed; one not asked about
// (because another was taken) stays for the next start. The taken run's folder goes only
// once this run's own first snapshot of the work and its marker are whole on disk. True when
// the user took work: the Document then holds it, with no project name yet.
bool recoverUnsavedWork(RotopixState& state);
// The run's folder is left in the working folder it was made in, which the start-up is
// leaving (a project that could not be opened there): nothing of it is worth keeping.
void leaveRunFolder(RotopixState& state);
// Keeps the marker naming the project the run works on, for a later recovery.
void keepRunMarkerCurrent(RotopixState& state);
// The run ends deliberately: its folder goes, and the next start-up has nothing of it to offer.
void endRunCleanly(RotopixState& state);
