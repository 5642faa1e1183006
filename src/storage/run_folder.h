#pragma once
#include <memory>
#include <string>
#include <vector>

#include "storage/file_layer.h"

// Each run keeps its undo snapshots and its marker in a folder of its own under temp/, with
// a lock file held while the run lives. The lock goes with the process however it ends, so
// a folder whose lock is free belongs to a run that is over: a deliberate exit removed its
// folder, so one still there with a marker is a run that died (a crash, a kill, a closed
// window) and left work behind.

// What a run's marker says.
struct RunMarker {
  std::string project;  // the project in saves/ the run was working on; empty for a new animation
  // The run started from another run's unsaved work: its first snapshot is unsaved too.
  bool startedFromRecovered = false;
};

class RunFolder {
 public:
  RunFolder() = default;
  ~RunFolder();  // lets the lock go and leaves the folder, as a crash would
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // A new folder temp/run-<unique>/ of this run, locked, with its marker. False when temp/
  // cannot hold one (a link, a read-only disk).
  bool create(FileLayer& files, const RunMarker& marker);
  // Takes the folder temp/<name> of another run when its lock is free: false while that run lives.
  bool take(FileLayer& files, const std::string& name);

  bool held() const { return lock_ != FileLayer::kNoHandle; }
  const std::string& name() const { return name_; }
  std::string path() const { return "temp/" + name_; }
  FileLayer* files() const { return files_; }

  // The marker as it was read by take() or last written (with whether it was there at all).
  bool marked() const { return marked_; }
  const RunMarker& marker() const { return marker_; }
  // Replaces the marker whole (a new file renamed over the old one).
  bool writeMarker(const RunMarker& marker);
  // Removes the folder and everything in it, the marker first (so a removal cut short leaves
  // nothing that looks like unsaved work), and lets the lock go.
  bool remove();
  // Lets the lock go and leaves the folder.
  void release();

 private:
  FileLayer* files_ = nullptr;
  std::string name_;
  FileLayer::Handle lock_ = FileLayer::kNoHandle;
  bool marked_ = false;
  RunMarker marker_;
};

// The names of the run folders under temp/ (whatever their state).
std::vector<std::string> listRunFolders(FileLayer& files);

// The marker's text and its reading (false when it is no marker of a run).
std::string runMarkerText(const RunMarker& marker);
bool parseRunMarker(const std::string& text, RunMarker& marker);
