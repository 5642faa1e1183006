#pragma once
#include <string>
#include <vector>

#include "storage/save_transaction.h"

// The files of one export, written through a save transaction: each is staged whole and
// flushed under a fresh temporary name beside its final place (created exclusively, never
// through a link), and only when all of them are written are they renamed into place, a link
// at a final name replaced rather than written through. A failure, or a StagedOutput dropped
// without commit, removes what it wrote (and any folder it made), so an interrupted export,
// even by a power cut, never leaves a half-written file under a final name.
class StagedOutput {
 public:
  StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  ~StagedOutput() { rollBack(); }

  // Makes the folder files will go into (and its parents); false with `why` when it cannot.
  bool prepareFolder(const std::string& folder, std::string& why);
  bool stage(const std::string& path, const void* data, size_t size, std::string& why);
  bool stage(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why) {
    return stage(path, bytes.data(), bytes.size(), why);
  }
  bool commit(std::string& why);
  void rollBack();

 private:
  struct File {
    std::string path;   // as the user gave it, for messages
    std::string named;  // as the transaction names it
  };
  SaveTransaction transaction_;
  std::vector<File> files_;
  std::vector<std::string> madeFolders_;  // parents first
  bool committed_ = false;
};
