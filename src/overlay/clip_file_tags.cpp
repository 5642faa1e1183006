/*
 * Finds a video track's colours and orientation by seeking from box header to box header, loading
 * just the small payloads it needs. readClipFileTags starts walk on the whole file; walk recurses
 * into containers and gives each 'trak' a fresh Track, which the boxes inside fill in. The handler
 * box that marks a track as video may come after its matrix, so results are copied out when the
 * track's walk returns, and that also ends the search.
 */
#include "overlay/clip_file_tags.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Boxes read whole are small ones; a larger box of those kinds is no box of a real file.
constexpr uint64_t kMaxReadBox = 1 << 16;
constexpr int kMaxDepth = 8;

struct Box {
  char type[5] = {};
  uint64_t start = 0, payload = 0, end = 0;  // file offsets: the header, the contents, one past
};

uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

bool readAt(std::istream& file, uint64_t offset, void* into, size_t size) {
  // A short read leaves the stream's fail bit set, which would make the next seek fail too.
  file.clear();
  file.seekg(std::streamoff(offset));
  file.read(static_cast<char*>(into), std::streamsize(size));
  return size_t(file.gcount()) == size;
}

bool readBox(std::istream& file, uint64_t at, uint64_t limit, Box& box) {
  unsigned char head[16];
  if (at + 8 > limit || !readAt(file, at, head, 8)) return false;
  uint64_t size = be32(head);
  std::memcpy(box.type, head + 4, 4);
  box.start = at;
  box.payload = at + 8;
  // A size field of 1 means a 64-bit size follows the type, so the contents start at 16 instead of
  // 8; 0 means the box runs to the end of what encloses it.
  if (size == 1) {
    if (!readAt(file, at + 8, head + 8, 8)) return false;
    size = uint64_t(be32(head + 8)) << 32 | be32(head + 12);
    box.payload = at + 16;
  } else if (size == 0) {
    size = limit - at;
  }
  if (size < box.payload - at || at + size > limit) return false;
  box.end = at + size;
  return true;
}

bool readPayload(std::istream& file, const Box& box, std::string& bytes) {
  if (box.end - box.payload > kMaxReadBox) return false;
  bytes.resize(size_t(box.end - box.payload));
  return readAt(file, box.payload, bytes.data(), bytes.size());
}

// An unlisted code still returns Bt601, but known = false ends up in haveColours, so check that
// flag before using the matrix.
YuvMatrix matrixOf(uint16_t code, bool& known) {
  known = true;
  switch (code) {
    case 1: return YuvMatrix::Bt709;
    case 4: return YuvMatrix::Fcc;
    case 5:
    case 6: return YuvMatrix::Bt601;
    case 7: return YuvMatrix::Smpte240m;
    case 9:
    case 10: return YuvMatrix::Bt2020;
    default: known = false; return YuvMatrix::Bt601;
  }
}

// One track: whether it is a video track, its display matrix and its colour box.
struct Track {
  bool video = false;
  PictureOrientation orientation;
  ClipFileTags colours;
};

// The matrix code is the 16-bit number at offset 8. Only 'nclx' has the range byte after it, whose
// top bit means full range (0x80 is full, 0x00 limited); 'nclc' leaves haveRange unset. Other
// kinds of 'colr' change nothing.
void readColour(const std::string& colr, ClipFileTags& tags) {
  if (colr.size() < 10) return;
  const auto* p = reinterpret_cast<const unsigned char*>(colr.data());
  const bool nclx = colr.compare(0, 4, "nclx") == 0;
  if (!nclx && colr.compare(0, 4, "nclc") != 0) return;
  bool known = false;
  tags.colours.matrix = matrixOf(be16(p + 8), known);
  tags.haveColours = known;
  if (nclx && colr.size() >= 11) {
    tags.colours.fullRange = (p[10] & 0x80) != 0;
    tags.haveRange = true;
  }
}

// A visual sample entry: 8 bytes of the entry, 70 of the picture's description, then boxes.
void readSampleEntries(std::istream& file, const Box& stsd, Track& track) {
  uint64_t at = stsd.payload + 8;  // version, flags and the count of entries
  Box entry;
  // Only the first entry is looked at.
  if (!readBox(file, at, stsd.end, entry)) return;
  for (uint64_t inner = entry.payload + 78; inner < entry.end;) {
    Box box;
    if (!readBox(file, inner, entry.end, box)) return;
    std::string bytes;
    if (std::strcmp(box.type, "colr") == 0 && readPayload(file, box, bytes)) readColour(bytes, track.colours);
    inner = box.end;
  }
}

void walk(std::istream& file, uint64_t from, uint64_t to, Track& track, ClipFileTags& found, bool& done, int depth) {
  if (depth > kMaxDepth) return;
  for (uint64_t at = from; at < to && !done;) {
    Box box;
    if (!readBox(file, at, to, box)) return;
    const std::string type = box.type;
    std::string bytes;
    if (type == "moov" || type == "mdia" || type == "minf" || type == "stbl") {
      walk(file, box.payload, box.end, track, found, done, depth + 1);
    } else if (type == "trak") {
      Track inner;
      walk(file, box.payload, box.end, inner, found, done, depth + 1);
      // The first video track is the one decoded.
      if (inner.video) {
        found = inner.colours;
        // Must follow the line above, which overwrites the whole of found, orientation included.
        found.orientation = inner.orientation;
        done = true;
      }
    } else if (type == "hdlr" && readPayload(file, box, bytes) && bytes.size() >= 12) {
      // QuickTime files also have a data handler box inside the media information: never "vide".
      if (bytes.compare(8, 4, "vide") == 0) track.video = true;
    } else if (type == "tkhd" && readPayload(file, box, bytes) && !bytes.empty()) {
      // Version 1 stores two times and the duration in 8 bytes each instead of 4, which moves the
      // matrix 12 bytes on. A version 0 payload thus needs 40 + 36 = 76 bytes.
      const size_t matrixAt = bytes[0] == 1 ? 52 : 40;
      if (bytes.size() >= matrixAt + 36) {
        int32_t matrix[9];
        for (int i = 0; i < 9; ++i)
          matrix[i] = int32_t(be32(reinterpret_cast<const unsigned char*>(bytes.data()) + matrixAt + 4 * i));
        track.orientation = orientationFromDisplayMatrix(matrix);
      }
    } else if (type == "stsd") {
      readSampleEntries(file, box, track);
    }
    at = box.end;
  }
}

}  // namespace

ClipFileTags readClipFileTags(std::istream& file) {
  ClipFileTags tags;
  file.clear();
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  // tellg gives -1 for a stream that could not be opened.
  if (size <= 0) return tags;
  // Takes what boxes outside a 'trak' set; it is never copied into the result.
  Track top;
  bool done = false;
  walk(file, 0, uint64_t(size), top, tags, done, 0);
  return tags;
}
