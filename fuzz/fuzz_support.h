#pragma once
// Shared pieces of the fuzz targets: inputs that hold several files, and a private
// folder to put them in.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace fuzz {

// An input holding several files separates them with this line; the dictionaries know it,
// so mutations can add and drop whole files.
constexpr std::string_view kPartMarker = "\n--part--\n";

inline std::vector<std::string> splitParts(const uint8_t* data, size_t size) {
  std::vector<std::string> parts;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (;;) {
    const size_t at = all.find(kPartMarker, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(all.substr(start));
      return parts;
    }
    parts.emplace_back(all.substr(start, at - start));
    start = at + kPartMarker.size();
  }
}

// A picture part starts with its relative path on a line of its own ("summer/head.png").
// Only plain names are written, so no input can place a file outside the sandbox.
inline bool plainPathPart(std::string_view name) {
  if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

struct NamedPart {
  std::string path;  // empty when the name is not acceptable
  std::string bytes;
};

inline NamedPart splitNamedPart(const std::string& part, int maxDepth) {
  NamedPart named;
  const size_t newline = part.find('\n');
  if (newline == std::string::npos) return named;
  const std::string path = part.substr(0, newline);
  int depth = 0;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string_view piece = std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!plainPathPart(piece) || ++depth > maxDepth) return named;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  named.path = path;
  named.bytes = part.substr(newline + 1);
  return named;
}

// A folder of this process's own, emptied before every input. Targets whose readers take
// paths relative to the working directory enter it only for the read (CurrentFolder), so the
// fuzzer's own relative paths (corpus, artifacts) keep their meaning.
class Sandbox {
 public:
  Sandbox() {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "rotopix_fuzz_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
  }
  ~Sandbox() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  const std::filesystem::path& root() const { return root_; }
  void clear() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root_, error))
      std::filesystem::remove_all(entry.path(), error);
  }
  // Writes bytes to root/relative, creating its folders. An input whose parts collide (a file
  // where another part needs a folder) just leaves that part out.
  void write(const std::string& relative, std::string_view bytes) {
    const std::filesystem::path path = root_ / relative;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) return;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
  }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

 private:
  std::filesystem::path root_;
};

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

// Stops the run the way libFuzzer reports a crash, with the reason on stderr.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

inline bool samePixels(const Image* a, const Image* b) {
  if (!a || !b || a->width != b->width || a->height != b->height) return false;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x)
      if (a->row(y)[x] != b->row(y)[x]) return false;
  return true;
}

}  // namespace fuzz
