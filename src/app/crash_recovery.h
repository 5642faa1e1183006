#pragma once
#include "app/app_state.h"

// temp/ holds the undo snapshots of the run in progress and a marker that says a run is in
// progress; the marker goes only when the run ends through the exit dialogue. A start-up that
// finds it knows the last run ended otherwise (a crash, a kill, a window close).

// Offers the newest complete snapshot of such a run ("Recover unsaved work from <date time>?
// Y/N"), then empties temp/ for this run and marks it in progress. True when the user took
// the snapshot: the Document then holds it, with no project name yet.
bool recoverUnsavedWork(RotopixState& state);
// The run ends through the exit dialogue: the next start-up has nothing to offer.
void markCleanExit();
