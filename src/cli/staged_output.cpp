#include "cli/staged_output.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "storage/system_reason.h"

namespace fs = std::filesystem;

namespace {

// The folder as the file layer opens it: absolute, with "." and ".." resolved the way the
// system resolves them, as the user's path may hold both (and links to folders the user chose).
std::string openableFolder(const fs::path& folder) {
  std::error_code error;
  const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, error);
  if (error) return folder.string();
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  return (error ? absolute : resolved).string();
}

}  // namespace

StagedOutput::StagedOutput() : transaction_(systemFileLayer(), "", Durability::Flushed) {}

bool StagedOutput::prepareFolder(const std::string& folder, std::string& why) {
  if (folder.empty()) return true;
  std::error_code error;
  std::vector<fs::path> missing;
  for (fs::path p = fs::path(folder); !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!fs::create_directory(*it, error) && error) {
      why = "cannot make the folder " + it->string() + ": " + error.message();
      return false;
    }
    madeFolders_.push_back(it->string());
  }
  if (!fs::is_directory(folder, error)) {
    why = "cannot write into " + folder + ": it is not a folder";
    return false;
  }
  return true;
}

bool StagedOutput::stage(const std::string& path, const void* data, size_t size, std::string& why) {
  const fs::path target(path);
  const std::string name = target.filename().string();
  const std::string folderPath = openableFolder(target.parent_path());
  const int folder = transaction_.folder(folderPath);
  if (folder < 0) {
    why = "cannot write " + path + ": its folder cannot be opened";
    return false;
  }
  {
    // Left by an export that was killed before it could rename them; never one of the user's files.
    FolderHandle handle = openFolderPath(systemFileLayer(), folderPath, false);
    if (handle) sweepTemporaries(systemFileLayer(), handle.get(), [&](const std::string& of) { return of == name; });
  }
  if (!transaction_.stage(folder, name, data, size)) {
    const int error = transaction_.failureError();
    why = "cannot write " + path + ": " + (error ? systemReasonText(error) : "the file could not be written");
    return false;
  }
  files_.push_back({path, folderPath + "/" + name});
  return true;
}

bool StagedOutput::commit(std::string& why) {
  // Everything that could stop a rename is looked for first, so a refused export renames nothing.
  for (const File& f : files_) {
    std::error_code error;
    if (fs::is_directory(f.path, error)) {
      why = "cannot write " + f.path + ": a folder of that name is in the way";
      return false;
    }
  }
  if (!transaction_.commit()) {
    why = "cannot write " + (files_.empty() ? std::string("the export") : files_.front().path) + ": " +
          transaction_.failure();
    for (const File& f : files_) {
      if (transaction_.failure().rfind(f.named + " ", 0) == 0) {
        why = "cannot write " + f.path + ": the finished file could not be put in place" +
              withSystemReason(transaction_.failureError());
        break;
      }
    }
    return false;
  }
  // A folder this export made lasts only once its parent's list of names is on disk too.
  for (const std::string& made : madeFolders_) {
    FolderHandle parent = openFolderPath(systemFileLayer(), openableFolder(fs::path(made).parent_path()), false);
    if (parent) systemFileLayer().flushFolder(parent.get());
  }
  committed_ = true;
  files_.clear();
  madeFolders_.clear();
  return true;
}

void StagedOutput::rollBack() {
  if (committed_) return;
  transaction_.rollBack();
  files_.clear();
  // Only folders this export made, and only while empty: nothing of the user's goes.
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) {
    std::error_code error;
    fs::remove(*it, error);
  }
  madeFolders_.clear();
}
