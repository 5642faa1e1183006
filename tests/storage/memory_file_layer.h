/*
 * Models a file system as a tree of shared nodes, each with a current state that calls see and a
 * durable state that survives powerCut(). Callers work through numbered handles that open_ maps to
 * nodes. An operation that alters the tree checks its arguments first, then asks change() for
 * permission, and only then touches a node, so a simulated failure leaves the tree as it was.
 * Flushing copies current to durable, and powerCut() copies durable back. A test usually fills the
 * tree with put(), calls reset(), arms a failure, runs the code and inspects what remains.
 */
#pragma once
// Files in memory that behave like a disk that can fail: bytes become durable only when the
// file is flushed and names only when their folder is, so powerCut() leaves what a real
// machine may keep after losing power (new files empty, unflushed renames undone). A chosen
// call can fail, and from a chosen call on every call can fail, which is what a process
// killed at that point leaves behind.
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "storage/file_layer.h"

class MemoryFileLayer final : public FileLayer {
 public:
  // One node serves as file or folder. Both entry maps point at the same child nodes, so a durable
  // name says nothing about the child's bytes: those need their own flushFile.
  struct Node {
    bool folder = false;
    int64_t written = 0;  // the layer's clock at the last write
    std::vector<unsigned char> bytes, durableBytes;
    std::map<std::string, std::shared_ptr<Node>> entries, durableEntries;
  };

  MemoryFileLayer() : root_(std::make_shared<Node>()) { root_->folder = true; }

  // Calls that change something, counted from 1 since the last reset().
  int changes() const { return changes_; }
  // The old count moves into clockBase_ before it is zeroed, so write times keep rising across
  // resets. Armed failures are cleared, so arm them after this call. The errno from failWith, open
  // handles and locks stay.
  void reset() {
    clockBase_ += changes_;
    changes_ = 0;
    failAt_ = stopAt_ = 0;
  }
  // After reset(), failChange(3) lets changes 1 and 2 pass, fails 3 and lets 4 pass, while
  // stopAtChange(3) fails 3, 4 and all later ones. A number already passed no longer triggers
  // failChange.
  void failChange(int n) { failAt_ = n; }  // only that one fails
  void failWith(int error) { failError_ = error; }  // the errno a failing call leaves (ENOSPC unless told)
  void stopAtChange(int n) { stopAt_ = n; }  // that one and all after fail: the process is gone
  // Everything not flushed is lost.
  void powerCut() { restoreDurable(root_); }

  // Direct access for setting up and checking, outside the counted calls.
  void put(const std::string& path, const std::string& bytes) {
    std::string folder, name;
    splitPath(path, folder, name);
    auto node = std::make_shared<Node>();
    node->bytes.assign(bytes.begin(), bytes.end());
    node->durableBytes = node->bytes;
    // Folders missing on the way are made durable as well, so a file set up here is not lost with
    // its parent at a power cut.
    Node* parent = folderAt(folder, true);
    parent->entries[name] = node;
    parent->durableEntries[name] = node;
  }
  bool exists(const std::string& path) { return find(path) != nullptr; }
  // An empty result can mean a missing path, a folder or an empty file; exists() tells the first
  // apart.
  std::string bytesOf(const std::string& path) {
    const Node* node = find(path);
    return node && !node->folder ? std::string(node->bytes.begin(), node->bytes.end()) : std::string();
  }
  // Every file path below the root, for spotting leftovers.
  std::vector<std::string> allFiles() {
    std::vector<std::string> out;
    collect(*root_, "", out);
    return out;
  }

  Handle workingFolder() override { return handleFor(root_); }
  Handle openFolder(Handle at, const std::string& name, bool create) override {
    Node* parent = folderOf(at);
    if (!parent || !plainEntryName(name)) return kNoHandle;
    auto found = parent->entries.find(name);
    if (found == parent->entries.end()) {
      // Only making a folder counts as a change; opening one that is there does not. The new name
      // stays undurable until the parent is flushed.
      if (!create || !change()) return kNoHandle;
      auto node = std::make_shared<Node>();
      node->folder = true;
      found = parent->entries.emplace(name, node).first;
    }
    return found->second->folder ? handleFor(found->second) : kNoHandle;
  }
  Handle openAbsoluteFolder(const std::string&) override { return kNoHandle; }
  void closeFolder(Handle handle) override { open_.erase(handle); }
  Handle createFile(Handle folder, const std::string& name) override {
    Node* parent = folderOf(folder);
    // change() stands last in such conditions so that a call refused for another reason uses up no
    // number and leaves errno alone.
    if (!parent || !plainEntryName(name) || parent->entries.count(name) || !change()) return kNoHandle;
    auto node = std::make_shared<Node>();
    parent->entries[name] = node;
    return handleFor(node);
  }
  bool writeFile(Handle file, const void* bytes, size_t size) override {
    Node* node = fileOf(file);
    if (!node || !change()) return false;
    const auto* p = static_cast<const unsigned char*>(bytes);
    // Writes append, and a failing one adds nothing: there is no partly written block.
    node->bytes.insert(node->bytes.end(), p, p + size);
    // change() has already raised the count, so each write gets a later time than the one before.
    // With clockBase_ at 5, a write that is change 2 is stamped 7000 units after kClockStart.
    node->written = kClockStart + (changes_ + clockBase_) * 1000;
    return true;
  }
  bool flushFile(Handle file) override {
    Node* node = fileOf(file);
    if (!node || !change()) return false;
    node->durableBytes = node->bytes;
    return true;
  }
  bool closeFile(Handle file) override {
    const bool known = fileOf(file) != nullptr;
    // The handle is gone even when the close is then made to fail, so a caller cannot retry it.
    // Closing does not make the bytes durable.
    open_.erase(file);
    return known && change();
  }
  bool flushFolder(Handle folder) override {
    Node* node = folderOf(folder);
    if (!node || !change()) return false;
    // Covers the names directly in this folder only, removals included; subfolders need their own
    // flush.
    node->durableEntries = node->entries;
    return true;
  }
  bool renameFile(Handle fromFolder, const std::string& from, Handle toFolder, const std::string& to) override {
    Node *a = folderOf(fromFolder), *b = folderOf(toFolder);
    if (!a || !b || !plainEntryName(to) || !a->entries.count(from) || !change()) return false;
    // The local pointer keeps the node alive between the erase and the insert. An existing target
    // is replaced. Only current names move: if just the target folder is flushed before a power
    // cut, the file comes back under both names, and if just the source folder is, under neither.
    auto node = a->entries[from];
    a->entries.erase(from);
    b->entries[to] = node;
    return true;
  }
  bool linkFile(Handle fromFolder, const std::string& from, Handle toFolder, const std::string& to) override {
    Node *a = folderOf(fromFolder), *b = folderOf(toFolder);
    if (!a || !b || !plainEntryName(to) || !a->entries.count(from) || b->entries.count(to) || !change()) return false;
    // Both names share one node, so a write through either shows in both and their stamps are
    // equal.
    b->entries[to] = a->entries[from];
    return true;
  }
  bool removeFile(Handle folder, const std::string& name) override {
    Node* node = folderOf(folder);
    if (!node || !node->entries.count(name) || node->entries[name]->folder || !change()) return false;
    node->entries.erase(name);
    return true;
  }
  EntryKind entryKind(Handle folder, const std::string& name) override {
    Node* node = folderOf(folder);
    if (!node || !node->entries.count(name)) return EntryKind::None;
    return node->entries[name]->folder ? EntryKind::Folder : EntryKind::File;
  }
  bool readFile(Handle folder, const std::string& name, size_t limit, std::vector<unsigned char>& out) override {
    out.clear();
    Node* node = folderOf(folder);
    if (!node || !node->entries.count(name)) return false;
    const Node& file = *node->entries[name];
    // A file of exactly `limit` bytes is read; a larger one is refused with `out` empty, not cut
    // to fit.
    if (file.folder || file.bytes.size() > limit) return false;
    out = file.bytes;
    return true;
  }
  std::vector<std::string> listFolder(Handle folder) override {
    std::vector<std::string> names;
    if (Node* node = folderOf(folder))
      for (const auto& entry : node->entries) names.push_back(entry.first);
    return names;
  }
  bool removeFolder(Handle at, const std::string& name) override {
    Node* node = folderOf(at);
    if (!node || !node->entries.count(name) || !node->entries[name]->folder || !node->entries[name]->entries.empty() ||
        !change())
      return false;
    node->entries.erase(name);
    return true;
  }
  bool stampFile(Handle folder, const std::string& name, FileStamp& stamp) override {
    Node* node = folderOf(folder);
    if (!node || !node->entries.count(name) || node->entries[name]->folder) return false;
    const Node& file = *node->entries[name];
    // The node's address serves as the file's identity: it survives a rename, while a file created
    // anew beside the old one gets another.
    stamp = FileStamp{file.bytes.size(), file.written, uint64_t(reinterpret_cast<uintptr_t>(&file))};
    return true;
  }
  // Locks are this layer's: held until unlockFile, or dropLocks() for a process that is gone.
  Handle lockFile(Handle folder, const std::string& name) override {
    Node* parent = folderOf(folder);
    if (!parent || !plainEntryName(name)) return kNoHandle;
    auto found = parent->entries.find(name);
    if (found == parent->entries.end()) {
      // Creating the missing lock file is a counted change; taking a lock on an existing one is
      // not.
      if (!change()) return kNoHandle;
      found = parent->entries.emplace(name, std::make_shared<Node>()).first;
    }
    if (found->second->folder || locked_.count(found->second.get())) return kNoHandle;
    // The lock belongs to the node, not the name. The handle made next keeps that node alive, so
    // release it with unlockFile rather than closeFile, or the node stays marked as locked.
    locked_.insert(found->second.get());
    const Handle h = handleFor(found->second);
    lockHandles_.insert(h);
    return h;
  }
  void unlockFile(Handle lock) override {
    if (!lockHandles_.count(lock)) return;
    // The node must be looked up before its handle leaves open_. The lock file itself stays in the
    // folder.
    if (Node* node = fileOf(lock)) locked_.erase(node);
    lockHandles_.erase(lock);
    open_.erase(lock);
  }
  void dropLocks() {
    for (Handle h : lockHandles_) open_.erase(h);
    lockHandles_.clear();
    locked_.clear();
  }

 private:
  // Call once per altering operation, before any edit. Failed calls are counted too, and 0 in
  // stopAt_ or failAt_ means nothing is armed, since counting starts at 1.
  bool change() {
    ++changes_;
    const bool fails = (stopAt_ > 0 && changes_ >= stopAt_) || (failAt_ > 0 && changes_ == failAt_);
    if (fails) errno = failError_;  // what a real layer leaves for the message
    return !fails;
  }
  Handle handleFor(const std::shared_ptr<Node>& node) {
    // Numbers only go up and are not reused, so a closed handle cannot come to mean another node.
    open_[++lastHandle_] = node;
    return lastHandle_;
  }
  Node* folderOf(Handle h) {
    auto found = open_.find(h);
    return found != open_.end() && found->second->folder ? found->second.get() : nullptr;
  }
  Node* fileOf(Handle h) {
    auto found = open_.find(h);
    return found != open_.end() && !found->second->folder ? found->second.get() : nullptr;
  }
  Node* folderAt(const std::string& path, bool create) {
    Node* node = root_.get();
    size_t start = 0;
    while (start < path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      start = end + 1;
      auto& child = node->entries[part];
      if (!child) {
        if (!create) {
          // The lookup with [] above inserted an empty pointer; taking it out again keeps null
          // nodes from reaching code that walks the entries.
          node->entries.erase(part);
          return nullptr;
        }
        child = std::make_shared<Node>();
        child->folder = true;
        node->durableEntries[part] = child;
      }
      node = child.get();
    }
    return node;
  }
  Node* find(const std::string& path) {
    std::string folder, name;
    splitPath(path, folder, name);
    Node* parent = folderAt(folder, false);
    if (!parent || !parent->entries.count(name)) return nullptr;
    return parent->entries[name].get();
  }
  static void restoreDurable(const std::shared_ptr<Node>& node) {
    if (!node->folder) {
      node->bytes = node->durableBytes;
      return;
    }
    // Names go back first so that the walk below follows the durable ones: a file whose removal
    // was not flushed returns and has its bytes restored too.
    node->entries = node->durableEntries;
    for (const auto& entry : node->entries) restoreDurable(entry.second);
  }
  static void collect(const Node& node, const std::string& prefix, std::vector<std::string>& out) {
    for (const auto& entry : node.entries) {
      const std::string path = prefix.empty() ? entry.first : prefix + "/" + entry.first;
      if (entry.second->folder)
        collect(*entry.second, path, out);
      else
        out.push_back(path);
    }
  }

  std::shared_ptr<Node> root_;
  // Shared ownership lets an open file be written after its name has been removed.
  std::map<Handle, std::shared_ptr<Node>> open_;
  Handle lastHandle_ = 0;
  int changes_ = 0, failAt_ = 0, stopAt_ = 0, failError_ = ENOSPC;
  int64_t clockBase_ = 0;
  // File times in the system's own unit, from a plausible date, so they read as one.
#ifdef _WIN32
  static constexpr int64_t kClockStart = 133000000000000000;  // 100 ns ticks since 1601
#else
  static constexpr int64_t kClockStart = 1700000000000000000;  // ns since 1970
#endif
  std::set<const Node*> locked_;
  std::set<Handle> lockHandles_;
};
