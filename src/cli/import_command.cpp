/*
 * Turns a folder, a numbered pattern, a GIF, a single picture, a sprite sheet or an
 * Aseprite-layout file into a saved project. The path and what is on disk decide which reader
 * runs. The picture and sheet readers take sizes from the headers first, have importShapeFits
 * judge them, and decode afterwards. Readers append to two parallel vectors, the frames and a
 * source name for each, and may leave both partly filled on failure; readImportFrames then
 * releases the frames. importProject brings the frames to one size and hands them to a Document,
 * which owns them from then on.
 */
#include "cli/import_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/argument_reader.h"
#include "cli/aseprite_file.h"
#include "cli/gif_decode.h"
#include "cli/json_value.h"
#include "cli/number_arguments.h"
#include "document/document.h"
#include "storage/legacy_marker.h"
#include "storage/png_codec.h"
#include "storage/project_paths.h"
#include "storage/project_save.h"

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters alone, whatever the locale, so the bytes of a UTF-8 name pass through
// untouched.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// A plain range test, so a negative char from a UTF-8 name is simply not a digit; std::isdigit is
// undefined for one.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Emptying the vector along with the pictures leaves no dangling pointers, so a second call has
// nothing to free.
void release(std::vector<Image*>& frames) {
  for (Image* f : frames) destroyImage(f);
  frames.clear();
}

// The path is the user's own: one that climbs out of the working folder ("../frames") is
// read as given, though the file layer refuses ".." in the relative paths of projects.
std::string userPath(const std::string& path) {
  std::error_code error;
  // The ".." steps are then resolved on the text alone: from /home/work, "../frames" becomes
  // "/home/frames". If the working folder cannot be found, the path goes on as given.
  const fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal().generic_string();
}

// Called after a read has failed, to tell a missing file from one that is there but cannot be
// used. A lookup that fails itself counts as missing.
std::string unreadable(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error) ? path + ": not a readable PNG or BMP picture (or larger than a cell may be)"
                                 : path + ": no such file";
}

std::string counted(int64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three, except at the
    // start: 16777216 has 6 left at index 2 and 3 left at index 5, giving 16,777,216.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Refuses, from the sizes the headers state, frames that no project could hold or that this
// machine's memory could not, before any is decoded; the message names the limit passed.
// `extraBytes` is what the reading needs besides the project (a whole sheet, larger frames).
bool importShapeFits(const std::string& input, int64_t width, int64_t height, int64_t frames, uint64_t extraBytes,
                     std::string& why) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  const uint64_t budget = documentMemoryBudget();
  // Asked with one layer, which is what pictures become. The problems that memory cannot cure are
  // answered here, each with its own message.
  switch (documentShapeProblem(width, height, frames, 1, budget)) {
    case ShapeProblem::None:
    case ShapeProblem::TooLittleMemory: break;  // told below, with what the reading needs besides
    case ShapeProblem::CellTooLarge:
      why = input + ": frames of " + size + " are larger than the " + counted(kMaxCellPixels) +
            " pixels (4096 x 4096) a cell may hold";
      return false;
    case ShapeProblem::TooManyFrames:
    case ShapeProblem::TooManyCells:
      why = input + ": " + counted(frames) + " frames, more than the " + counted(kMaxFrames) + " a project may hold";
      return false;
    default:
      why = input + ": no frames";
      return false;
  }
  // The project and the pictures held while reading exist at the same time, so they are added up:
  // a 4096 x 4096 sheet alone adds 64 MiB.
  const uint64_t needed = documentBytes(width, height, frames, 1) + extraBytes;
  if (needed > budget) {
    why = input + ": " + counted(frames) + " frames of " + size + " need " + memoryText(needed) +
          " of memory, more than the " + memoryText(budget) + " this machine can give a project";
    return false;
  }
  return true;
}

// Checks the pictures' headers together, then decodes them in order.
bool readPictures(const std::string& input, const std::vector<std::string>& paths, std::vector<Image*>& frames,
                  std::vector<std::string>& sources, std::string& why) {
  // The first picture's size stands for all of them, because importProject later fits the others
  // to it.
  int64_t width = 0, height = 0;
  uint64_t extra = 0;  // frames larger than the first are held at their own size until placed
  for (size_t i = 0; i < paths.size(); ++i) {
    int w = 0, h = 0;
    if (!readPictureSize(userPath(paths[i]), w, h)) {
      why = unreadable(paths[i]);
      return false;
    }
    if (i == 0) {
      width = w;
      height = h;
    } else if (int64_t(w) * h > width * height) {
      // Only the part beyond the first picture's size is added, at 4 bytes a pixel: after a 10 x
      // 10 first picture, one of 20 x 10 adds 400 bytes. Smaller ones add nothing, being already
      // counted at full size.
      extra += uint64_t(int64_t(w) * h - width * height) * 4;
    }
    // A picture too large by itself is put to the check as a project of one frame, so that the
    // message names this file and not the whole input.
    if (int64_t(w) * h > kMaxCellPixels || !imageSizeAcceptable(w, h))
      return importShapeFits(paths[i], w, h, 1, 0, why);
  }
  if (!importShapeFits(input, width, height, int64_t(paths.size()), extra, why)) return false;
  // A good header does not promise good pixels, so decoding can still fail here. The pictures
  // pushed before that stay in frames for the caller to release.
  for (const std::string& path : paths) {
    Image* picture = loadPicture(userPath(path));
    if (!picture) {
      why = unreadable(path);
      return false;
    }
    frames.push_back(picture);
    sources.push_back(path);
  }
  return true;
}

// Takes the PNG files directly inside the folder, without entering subfolders, and passes them on
// in natural order.
bool readFolder(const std::string& folder, std::vector<Image*>& frames, std::vector<std::string>& sources,
                std::string& why) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code forms do not throw. A listing that breaks off midway ends the loop with the
  // error set and is refused below, instead of importing part of the folder.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && lower(it->path().extension().string()) == ".png")
      names.push_back(it->path().filename().string());
  }
  if (error) {
    why = folder + ": the folder cannot be read (" + error.message() + ")";
    return false;
  }
  if (names.empty()) {
    why = folder + ": the folder holds no PNG files";
    return false;
  }
  if (names.size() > size_t(kMaxFrames))
    return importShapeFits(folder, 1, 1, int64_t(names.size()), 0, why);
  // A directory is listed in no particular order, so the sort is what sets the frame order:
  // frame2.png comes before frame10.png.
  std::sort(names.begin(), names.end(), naturalLess);
  std::vector<std::string> paths;
  for (const std::string& n : names) paths.push_back((fs::path(folder) / n).string());
  return readPictures(folder, paths, frames, sources, why);
}

// Counts upwards through the numbered files and stops at the first gap: with files 1, 2 and 4
// present, two frames are read.
bool readPattern(const std::string& pattern, std::vector<Image*>& frames, std::vector<std::string>& sources,
                 std::string& why) {
  std::error_code error;
  // An empty result marks a malformed pattern whatever the number is. Testing this first keeps
  // such a pattern from being reported as one that matches no file.
  if (patternPath(pattern, 0).empty()) {
    why = pattern + ": a pattern needs exactly one number such as %d or %03d (and %% for a percent sign)";
    return false;
  }
  // Numbering starts at 0 or, when there is no frame 0, at 1.
  int n = fs::exists(patternPath(pattern, 0), error) ? 0 : 1;
  std::vector<std::string> paths;
  for (; fs::exists(patternPath(pattern, n), error); ++n) {
    // Counting stops as soon as one more file than the limit exists, so the message tells of the
    // limit plus one, not of the true total.
    if (paths.size() >= size_t(kMaxFrames)) return importShapeFits(pattern, 1, 1, kMaxFrames + 1, 0, why);
    paths.push_back(patternPath(pattern, n));
  }
  if (paths.empty()) {
    why = pattern + ": no file matches (tried " + patternPath(pattern, 0) + " and " + patternPath(pattern, 1) + ")";
    return false;
  }
  return readPictures(pattern, paths, frames, sources, why);
}

// Cuts a sheet into equal cells, left to right and then top to bottom, which becomes the frame
// order.
bool cutSheet(const std::string& path, int cellWidth, int cellHeight, int padding, std::vector<Image*>& frames,
              std::vector<std::string>& sources, std::string& why) {
  int width = 0, height = 0;
  if (!readPictureSize(userPath(path), width, height)) {
    why = unreadable(path);
    return false;
  }
  std::string grid = std::to_string(cellWidth) + "x" + std::to_string(cellHeight);
  if (padding) grid += " with padding " + std::to_string(padding);
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  // Padding lies between cells, not after the last: n cells take n * (cell + padding) - padding.
  const int stepX = cellWidth + padding, stepY = cellHeight + padding;
  // Adding one padding makes the width a whole number of steps. With cells of 32 and padding 2 a
  // step is 34, so a width of 134 gives 136 / 34 = 4 columns, while 136 leaves a remainder and is
  // refused.
  if ((width + padding) % stepX != 0 || (height + padding) % stepY != 0) {
    why = path + ": the grid " + grid + " does not divide the sheet's " + size + " pixels";
    return false;
  }
  const int columns = (width + padding) / stepX, rows = (height + padding) / stepY;
  // The sheet is loaded as one picture before it is cut, so it is held to the pixel limit of a
  // single cell, however small its own cells are.
  if (int64_t(width) * height > kMaxCellPixels) return importShapeFits(path, width, height, 1, 0, why);
  // The grid is part of the name here because the size and count in a refusal follow from it. The
  // extra bytes are the decoded sheet, which stays in memory until the last cell is cut.
  if (!importShapeFits(path + " (grid " + grid + ")", cellWidth, cellHeight, int64_t(columns) * rows,
                       uint64_t(width) * uint64_t(height) * 4, why))
    return false;
  Image* sheet = loadPicture(userPath(path));
  // The rows and columns were worked out from the header. If the decoded picture has another size,
  // for instance because the file changed between the two reads, the copies below would reach
  // outside it.
  if (!sheet || sheet->width != width || sheet->height != height) {
    destroyImage(sheet);
    why = unreadable(path);
    return false;
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      Image* cell = createImage(cellWidth, cellHeight, kBlankPixel);
      if (!cell) {
        destroyImage(sheet);
        why = path + ": not enough memory for its cells";
        return false;
      }
      // Each cell starts a whole number of steps in, which skips the padding: with cells of 32 and
      // padding 2, column 2 starts at x = 68.
      for (int y = 0; y < cellHeight; ++y)
        std::copy_n(sheet->row(r * stepY + y) + c * stepX, cellWidth, cell->row(y));
      frames.push_back(cell);
      sources.push_back(path + " cell " + std::to_string(c) + "," + std::to_string(r));
    }
  destroyImage(sheet);
  // A sheet's last row is often only partly used: empty cells at its end are not frames.
  while (frames.size() > 1) {
    // Works backwards and stops at the first cell with a visible pixel, so blank cells between
    // drawn ones keep their place in the animation. A 4 x 2 grid with its first six cells drawn
    // gives six frames. One frame is kept even when the whole sheet is blank.
    const Image* last = frames.back();
    bool empty = true;
    for (int y = 0; y < last->height && empty; ++y)
      for (int x = 0; x < last->width; ++x)
        if (last->row(y)[x] >> 24) {
          empty = false;
          break;
        }
    if (!empty) break;
    destroyImage(frames.back());
    frames.pop_back();
    // Dropped together with the frame, to keep the two vectors matched by index.
    sources.pop_back();
  }
  return true;
}

// One frame of a sheet's JSON: where it lies on the sheet, and where in its whole frame.
struct JsonFrame {
  // Used in messages and in the source name.
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;  // on the sheet
  int offsetX = 0, offsetY = 0;    // within the whole frame (trimmed frames)
  // The size of the picture made for this frame; the cut-out part lies inside it at the offset.
  int fullWidth = 0, fullHeight = 0;
};

// Accepts whole numbers from 0 to kMaxImageSide. The range is tested before the conversion, since
// converting a double too large for an int is undefined; then 1.5 is refused because it comes back
// as 1. A missing object or key fails like a bad value, and out keeps what it had.
bool jsonInt(const JsonValue* object, const char* key, int& out) {
  const JsonValue* v = object ? object->member(key) : nullptr;
  if (!v || v->kind != JsonValue::Kind::Number || v->number < 0 || v->number > kMaxImageSide ||
      v->number != double(int(v->number)))
    return false;
  out = int(v->number);
  return true;
}

// Checks one entry by itself. Whether its rectangle lies on the sheet is left to cutSheetByJson,
// which knows the sheet's size.
bool readJsonFrame(const std::string& name, const JsonValue& entry, JsonFrame& frame, std::string& problem) {
  frame.name = name;
  const JsonValue* rect = entry.member("frame");
  if (!jsonInt(rect, "x", frame.x) || !jsonInt(rect, "y", frame.y) || !jsonInt(rect, "w", frame.w) ||
      !jsonInt(rect, "h", frame.h) || frame.w == 0 || frame.h == 0) {
    problem = "no usable \"frame\" rectangle";
    return false;
  }
  const JsonValue* rotated = entry.member("rotated");
  if (rotated && rotated->kind == JsonValue::Kind::Bool && rotated->boolean) {
    problem = "a rotated frame (sheets with rotated frames are not read)";
    return false;
  }
  // Without a "sourceSize" the frame counts as untrimmed: its whole size is the rectangle's and
  // its offset stays 0, 0.
  frame.fullWidth = frame.w;
  frame.fullHeight = frame.h;
  const JsonValue* source = entry.member("sourceSize");
  const JsonValue* placed = entry.member("spriteSourceSize");
  if (source && (!jsonInt(source, "w", frame.fullWidth) || !jsonInt(source, "h", frame.fullHeight))) {
    problem = "an unusable \"sourceSize\"";
    return false;
  }
  if (placed && (!jsonInt(placed, "x", frame.offsetX) || !jsonInt(placed, "y", frame.offsetY))) {
    problem = "an unusable \"spriteSourceSize\"";
    return false;
  }
  // The copy into the whole frame relies on this. A part 20 wide at offset 15 needs a "sourceSize"
  // at least 35 wide.
  if (int64_t(frame.offsetX) + frame.w > frame.fullWidth || int64_t(frame.offsetY) + frame.h > frame.fullHeight) {
    problem = "a frame that does not fit its \"sourceSize\"";
    return false;
  }
  return true;
}

// Reads the JSON, checks each of its frames against the sheet's header, and decodes the sheet only
// when all of them fit.
bool cutSheetByJson(const std::string& path, const std::string& jsonPath, std::vector<Image*>& frames,
                    std::vector<std::string>& sources, std::string& why) {
  std::string text;
  {
    std::error_code error;
    // The size is asked first so that a huge file is refused without being read into memory.
    const uintmax_t bytes = fs::file_size(jsonPath, error);
    if (error || bytes > kMaxJsonBytes) {
      why = jsonPath + (error ? ": no such file" : ": larger than a sheet's JSON may be (16 MiB)");
      return false;
    }
    std::FILE* file = std::fopen(jsonPath.c_str(), "rb");
    if (!file) {
      why = jsonPath + ": cannot be read";
      return false;
    }
    text.resize(size_t(bytes));
    // Fewer bytes than the size found above count as a failure, so a file that shrank meanwhile is
    // not parsed with zero bytes at its end.
    const bool read = std::fread(text.data(), 1, text.size(), file) == text.size();
    std::fclose(file);
    if (!read) {
      why = jsonPath + ": cannot be read";
      return false;
    }
  }
  JsonValue doc;
  std::string problem;
  if (!parseJson(text, doc, problem)) {
    why = jsonPath + ": not JSON (" + problem + ")";
    return false;
  }
  const JsonValue* list = doc.member("frames");
  // Both usual layouts are taken: an array whose entries may carry a "filename", or an object
  // whose keys are the names. The frames keep the order in which items holds them.
  if (!list || (list->kind != JsonValue::Kind::Array && list->kind != JsonValue::Kind::Object)) {
    why = jsonPath + ": no \"frames\" list or object";
    return false;
  }
  const size_t count = list->items.size();
  if (count == 0) {
    why = jsonPath + ": its \"frames\" are empty";
    return false;
  }
  if (count > size_t(kMaxFrames)) return importShapeFits(jsonPath, 1, 1, int64_t(count), 0, why);
  int width = 0, height = 0;
  if (!readPictureSize(userPath(path), width, height)) {
    why = unreadable(path);
    return false;
  }
  // The cuts are gathered and checked in full before any picture is made, so a fault in the last
  // entry costs no decoding.
  std::vector<JsonFrame> cuts(count);
  int widest = 0, highest = 0;
  for (size_t i = 0; i < count; ++i) {
    const bool array = list->kind == JsonValue::Kind::Array;
    const JsonValue& entry = list->items[i];
    const JsonValue* filename = array ? entry.member("filename") : nullptr;
    // An array entry without a text "filename" goes by its index, so a message can still point to
    // it.
    const std::string name = array ? (filename && filename->kind == JsonValue::Kind::String ? filename->text
                                                                                                : std::to_string(i))
                                   : list->keys[i];
    if (!readJsonFrame(name, entry, cuts[i], problem)) {
      why = jsonPath + ": frame " + name + ": " + problem;
      return false;
    }
    // Keeps the later copy inside the sheet. Edges may touch: x = 96 with w = 32 fits a sheet 128
    // wide.
    if (int64_t(cuts[i].x) + cuts[i].w > width || int64_t(cuts[i].y) + cuts[i].h > height) {
      why = jsonPath + ": frame " + name + " lies outside the sheet's " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels";
      return false;
    }
    // The two maxima may come from different frames, so the estimate is an upper bound: frames of
    // 40 x 10 and 10 x 40 are counted as 40 x 40 each. The pictures themselves are still made at
    // their own sizes.
    widest = std::max(widest, cuts[i].fullWidth);
    highest = std::max(highest, cuts[i].fullHeight);
  }
  if (int64_t(width) * height > kMaxCellPixels) return importShapeFits(path, width, height, 1, 0, why);
  if (!importShapeFits(jsonPath, widest, highest, int64_t(count), uint64_t(width) * uint64_t(height) * 4, why))
    return false;
  Image* sheet = loadPicture(userPath(path));
  // The rectangles were checked against the header's size, so the decoded sheet must have that
  // same size.
  if (!sheet || sheet->width != width || sheet->height != height) {
    destroyImage(sheet);
    why = unreadable(path);
    return false;
  }
  for (const JsonFrame& cut : cuts) {
    Image* frame = createImage(cut.fullWidth, cut.fullHeight, kBlankPixel);
    if (!frame) {
      destroyImage(sheet);
      why = path + ": not enough memory for its frames";
      return false;
    }
    // Puts the trimmed part back where it was; what was trimmed away stays blank. A 10 x 8 part at
    // offset 3, 2 of a 16 x 16 frame fills columns 3 to 12 and rows 2 to 9.
    for (int y = 0; y < cut.h; ++y)
      std::copy_n(sheet->row(cut.y + y) + cut.x, cut.w, frame->row(cut.offsetY + y) + cut.offsetX);
    frames.push_back(frame);
    sources.push_back(path + " frame " + cut.name);
  }
  destroyImage(sheet);
  return true;
}

// Undoes an enlargement by `factor`: every factor x factor block must be one colour (a fully
// transparent pixel matches any other), and becomes one pixel.
bool shrinkFrames(std::vector<Image*>& frames, const std::vector<std::string>& sources, int factor, std::string& why) {
  // The results are kept apart until each frame has passed, so a refusal leaves the caller's
  // frames as they were.
  std::vector<Image*> small(frames.size(), nullptr);
  auto dropSmall = [&] {
    for (Image* p : small) destroyImage(p);
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    const Image* big = frames[i];
    // With factor 4, a 64 x 48 picture becomes 16 x 12, while a width of 66 leaves 2 pixels over
    // and is refused.
    if (big->width % factor || big->height % factor) {
      dropSmall();
      why = sources[i] + ": " + std::to_string(big->width) + " x " + std::to_string(big->height) +
            " is not a whole number of " + std::to_string(factor) + " x " + std::to_string(factor) + " blocks";
      return false;
    }
    small[i] = createImage(big->width / factor, big->height / factor, kBlankPixel);
    if (!small[i]) {
      dropSmall();
      why = sources[i] + ": not enough memory";
      return false;
    }
    for (int by = 0; by < small[i]->height; ++by)
      for (int bx = 0; bx < small[i]->width; ++bx) {
        // The block's top-left pixel stands for the whole block, and the others are compared with
        // it. A single pixel that differs refuses the whole import, since averaging or picking
        // would alter the drawing.
        const uint32_t first = big->row(by * factor)[bx * factor];
        auto same = [&](uint32_t p) { return p == first || ((p >> 24) == 0 && (first >> 24) == 0); };
        for (int y = 0; y < factor; ++y)
          for (int x = 0; x < factor; ++x)
            if (!same(big->row(by * factor + y)[bx * factor + x])) {
              dropSmall();
              why = sources[i] + ": the " + std::to_string(factor) + " x " + std::to_string(factor) +
                    " block at (" + std::to_string(bx * factor) + ", " + std::to_string(by * factor) +
                    ") is not one colour, so the picture is not enlarged " + std::to_string(factor) + " times";
              return false;
            }
        small[i]->row(by)[bx] = first;
      }
  }
  // Nothing can fail from here on, so the enlarged pictures are freed and replaced in place. Order
  // and count stay the same, and sources still matches.
  for (size_t i = 0; i < frames.size(); ++i) {
    destroyImage(frames[i]);
    frames[i] = small[i];
  }
  return true;
}

}  // namespace

// Walks both names together, comparing runs of digits by value and other characters one by one.
// The digits are compared as text and not converted, so a run of any length cannot overflow.
bool naturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t ei = i, ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      // Leading zeros do not change a value, so they are skipped, but the last digit is kept even
      // if it is 0: "000" counts as "0".
      size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Without leading zeros the longer run is the larger number: 9 comes before 10.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      // For runs of equal length, text order is number order.
      const int c = a.compare(si, ei - si, b, sj, ej - sj);
      if (c != 0) return c < 0;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name has ended. The one with less left comes first, so "walk" stands before "walk2".
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  // Names that differ in leading zeros alone, such as "a1" and "a01", are equal up to here. Plain
  // text order decides, which puts "a01" first and makes the sorted order the same on each run.
  return a < b;
}

// Expands the pattern by hand and not with printf, because the text comes from the user and a
// stray conversion would read arguments that do not exist. Returns an empty string for a pattern
// it does not accept.
std::string patternPath(const std::string& pattern, int number) {
  std::string out;
  int conversions = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t k = i + 1;
    // A leading 0 chooses the filler: for the number 7, %03d gives "007" and %3d gives two spaces
    // and a 7.
    const bool zero = k < pattern.size() && pattern[k] == '0';
    if (zero) ++k;
    // The loop below stops once the width reaches 100, so a long row of digits cannot overflow;
    // widths above 9 are then refused.
    int width = 0;
    while (k < pattern.size() && isDigit(pattern[k]) && width < 100) width = width * 10 + (pattern[k++] - '0');
    if (k >= pattern.size() || pattern[k] != 'd' || width > 9) return "";
    std::string digits = std::to_string(number);
    // The width is a minimum: 1234 with %03d stays "1234".
    if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), zero ? '0' : ' ');
    out += digits;
    ++conversions;
    // Leaves i on the 'd', which the loop's own step then passes.
    i = k;
  }
  // Without a conversion each number would give the same path, and one existing file would be
  // counted as frame after frame up to the limit. With two, the place of the number would not be
  // clear.
  return conversions == 1 ? out : "";
}

// Fills the options from the command's words and stops at the first fault. Options handled before
// it stay set, so the result is of use only when this returns true.
bool parseImportArguments(const std::vector<std::string>& words, ImportOptions& options, std::string& why) {
  ArgumentReader args(words);
  std::string w;
  while (args.nextOption(w)) {
    if (w == "--force") {
      options.force = true;
    } else if (w == "--grid") {
      long gw = 0, gh = 0;
      const std::string* v = args.value();
      if (!v || !parseSize(*v, kMaxImageSide, gw, gh)) {
        why = "--grid takes the cell size as WxH (for example 32x32)";
        return false;
      }
      options.gridWidth = int(gw);
      options.gridHeight = int(gh);
    } else if (w == "--padding") {
      long n = 0;
      const std::string* v = args.value();
      if (!v || !parseWholeNumber(*v, 0, 1024, n)) {
        why = "--padding takes the pixels between the sheet's cells, from 0 to 1024";
        return false;
      }
      options.padding = int(n);
    } else if (w == "--json") {
      if (!args.value(options.json, why)) return false;
    } else if (w == "--scale") {
      long n = 0;
      const std::string* v = args.value();
      // Searching backwards from position 0 can match at the start alone, so this tests for a
      // leading "1/". "1/4" leaves "4" and stores a shrink of 4.
      if (!v || v->rfind("1/", 0) != 0 || !parseWholeNumber(v->substr(2), 1, 64, n)) {
        why = "--scale for an import takes 1/N, N from 1 to 64 (1/4 undoes an export with --scale 4)";
        return false;
      }
      options.shrink = int(n);
    } else {
      why = "unknown option " + w;
      return false;
    }
  }
  if (!args.fault().empty()) {
    why = args.fault();
    return false;
  }
  const std::vector<std::string>& places = args.places();
  if (places.size() != 2) {
    why = "import takes an input and a project name (rotopix import INPUT NAME)";
    return false;
  }
  options.input = places[0];
  options.name = places[1];
  // The name becomes part of a file's path under the saves folder, so it is settled before
  // anything is read or written.
  if (!projectNameAcceptable(options.name)) {
    why = "cannot use the name " + options.name + ": " + projectNameRefusal(options.name);
    return false;
  }
  return true;
}

// Goes by the path and by what is on disk, not by the file's contents. The order matters: a folder
// called walk.gif is a folder, and a '%' makes a pattern only if no file of that very name exists,
// so "50%.png" can be imported. Whatever is left, a missing file included, counts as a picture,
// and reading it gives the error.
ImportInput importInputKind(const std::string& input) {
  std::error_code error;
  if (fs::is_directory(input, error)) return ImportInput::Folder;
  if (input.find('%') != std::string::npos && !fs::exists(input, error)) return ImportInput::Pattern;
  const std::string extension = lower(fs::path(input).extension().string());
  if (extension == ".gif") return ImportInput::Gif;
  if (extension == ".aseprite" || extension == ".ase") return ImportInput::Aseprite;
  return ImportInput::Picture;
}

// Looks at the options and the kind of input without opening a picture, so a combination that
// makes no sense is refused before any decoding.
bool importOptionsFitInput(const ImportOptions& options, std::string& why) {
  const ImportInput kind = importInputKind(options.input);
  if (options.gridWidth > 0 && !options.json.empty()) {
    why = "--grid and --json are two ways to cut a sheet: give one";
    return false;
  }
  // Grid sizes above 0 mean that --grid was given, and 0 that it was not.
  if (options.padding > 0 && options.gridWidth == 0) {
    why = "--padding is for a sheet cut with --grid";
    return false;
  }
  if (kind == ImportInput::Aseprite && options.shrink > 1) {
    why = options.input + ": --scale 1/N is for pictures: an Aseprite file's layers come in as drawn";
    return false;
  }
  if ((options.gridWidth > 0 || !options.json.empty()) && kind != ImportInput::Picture) {
    why = options.input + ": " + (options.gridWidth > 0 ? "--grid" : "--json") +
          " cuts a single sprite sheet picture, not a folder, pattern or GIF";
    return false;
  }
  return true;
}

// Picks the reader for the input and gathers its result in one form. On success each frame has its
// source name at the same index; on failure frames is empty and why says what went wrong.
bool readImportFrames(const ImportOptions& options, std::vector<Image*>& frames, std::vector<std::string>& sources,
                      std::string& why) {
  // Pictures left from an earlier call are freed first, because the readers append and the two
  // vectors must match from index 0.
  release(frames);
  sources.clear();
  const std::string& input = options.input;
  if (!importOptionsFitInput(options, why)) return false;
  const ImportInput kind = importInputKind(input);
  const bool folder = kind == ImportInput::Folder, pattern = kind == ImportInput::Pattern, gif = kind == ImportInput::Gif;
  bool ok = false;
  if (folder) {
    ok = readFolder(input, frames, sources, why);
  } else if (pattern) {
    ok = readPattern(input, frames, sources, why);
  } else if (gif) {
    ok = decodeGifFrames(input, frames, why);
    // The GIF decoder returns pictures alone, so the names are made here, counted from 0.
    for (size_t i = 0; ok && i < frames.size(); ++i) sources.push_back(input + " frame " + std::to_string(i));
  } else if (options.gridWidth > 0) {
    ok = cutSheet(input, options.gridWidth, options.gridHeight, options.padding, frames, sources, why);
  } else if (!options.json.empty()) {
    ok = cutSheetByJson(input, options.json, frames, sources, why);
  } else {
    ok = readPictures(input, {input}, frames, sources, why);
  }
  // Shrinking comes after cutting, so grid sizes and padding are given in the sheet's own,
  // enlarged pixels: --grid 128x128 with --scale 1/4 yields frames of 32 x 32.
  if (ok && options.shrink > 1) ok = shrinkFrames(frames, sources, options.shrink, why);
  // The single place that cleans up after a reader that stopped partway.
  if (!ok) release(frames);
  return ok;
}

namespace {

// An Aseprite-layout file becomes a project of as many layers, with their names, visibility
// and opacity, the frames' durations and the tags (saved beside it as the timing file).
bool importAseprite(const ImportOptions& options, const std::string& dir, std::string& why) {
  std::vector<unsigned char> bytes;
  std::error_code error;
  const uintmax_t size = fs::file_size(options.input, error);
  // The limit is checked before the buffer is sized, so the file's length alone cannot claim more
  // memory than that.
  if (error || size > kMaxPictureFileBytes) {
    why = options.input + (error ? ": no such file" : ": larger than the 128 MiB a file may be");
    return false;
  }
  std::FILE* file = std::fopen(options.input.c_str(), "rb");
  bytes.resize(size_t(size));
  // A file that did not open and one that gave too few bytes both end in the message below.
  const bool read = file && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file) std::fclose(file);
  if (!read) {
    why = options.input + ": cannot be read";
    return false;
  }
  AsepriteAnimation animation;
  std::string problem;
  if (!decodeAseprite(bytes, animation, problem)) {
    why = options.input + ": " + problem;
    return false;
  }
  Document document;
  initDocument(document);
  document.width = animation.width;
  document.height = animation.height;
  // From here both structures refer to the same cells, so ownership must pass over before either
  // is destroyed.
  document.cells = animation.cells;
  animation.ownsCells = false;  // the document has them now
  document.records = animation.records;
  bool ok = saveProject(document, dir, options.name, false, &why);
  // The marker is retired only after a successful save. Done the other way round, a save that
  // failed could leave the project without its old bitmaps and without the new file.
  if (ok && !retireLegacyMarker(dir, options.name)) {
    ok = false;
    why = legacyMarkerPath(dir, options.name) + " could not be renamed: the project would still load its old bitmaps";
  }
  if (ok)
    std::printf("rotopix import: saves/%s.rsc: %zu frames of %zu layers, %d x %d\n", options.name.c_str(),
                document.cells.size(), document.cells[0].size(), document.width, document.height);
  destroyDocument(document);
  return ok;
}

}  // namespace

// Checks the target name, reads the frames, brings them to one size and saves them as a project
// with a single layer.
bool importProject(const ImportOptions& options, std::string& why) {
  const std::string dir = "saves";
  std::error_code error;
  // Asked before anything is read, so a name already taken is reported at once and not after a
  // long decoding.
  if (!options.force && fs::exists(projectFilePath(dir, options.name), error)) {
    why = projectFilePath(dir, options.name) + " already exists: choose another name, or add --force to replace it";
    return false;
  }
  // This kind brings layers, durations and tags of its own, so it leaves the single-layer path
  // here.
  if (importInputKind(options.input) == ImportInput::Aseprite) return importAseprite(options, dir, why);
  std::vector<Image*> frames;
  std::vector<std::string> sources;
  if (!readImportFrames(options, frames, sources, why)) return false;

  Document document;
  initDocument(document);
  // The first frame sets the canvas. Both sizes must be set before the loop below, which compares
  // each frame with them and asks for new cells of this document.
  document.width = frames[0]->width;
  document.height = frames[0]->height;
  // The sizes are checked again as decoded: GIF frames have not passed importShapeFits in this
  // path, and shrinking may have changed the others.
  if (!documentShapeAcceptable(document.width, document.height, int64_t(frames.size()), 1)) {
    why = options.input + ": " + std::to_string(frames.size()) + " frames of " + std::to_string(document.width) +
          " x " + std::to_string(document.height) + " are more than a project may hold";
    release(frames);
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < frames.size(); ++i) {
    Image* frame = frames[i];
    Image* cell = frame;
    if (frame->width != document.width || frame->height != document.height) {
      std::fprintf(stderr, "rotopix import: %s is %d x %d, not %d x %d like the first frame: placed at the top-left\n",
                   sources[i].c_str(), frame->width, frame->height, document.width, document.height);
      cell = newBlankCell(document);
      if (!cell) {
        ok = false;
        break;
      }
      // Copies the part both have in common. A 40 x 20 frame on a 32 x 32 canvas gives 32 x 20
      // pixels: the columns beyond are cut off and the rows beneath stay blank.
      const int w = std::min(frame->width, cell->width), h = std::min(frame->height, cell->height);
      for (int y = 0; y < h; ++y) std::copy_n(frame->row(y), w, cell->row(y));
      destroyImage(frame);
      // The slot takes the new cell as soon as the old picture is gone, so if a later frame fails,
      // release still frees each picture exactly once.
      frames[i] = cell;
    }
    // Fully transparent pixels of any colour become the blank pixel the editor paints with.
    for (int y = 0; y < cell->height; ++y)
      for (int x = 0; x < cell->width; ++x)
        if ((cell->row(y)[x] >> 24) == 0) cell->row(y)[x] = kBlankPixel;
  }
  if (!ok) {
    // The document has no cells yet, so the pictures still belong to frames alone.
    release(frames);
    why = options.input + ": not enough memory for its frames";
    return false;
  }
  const size_t count = frames.size();
  document.cells.resize(count);
  // The outer index is the frame and the inner one the layer, so each frame becomes a stack of
  // one.
  for (size_t i = 0; i < frames.size(); ++i) document.cells[i] = {frames[i]};
  // The document owns the pictures now. Dropping the pointers here leaves destroyDocument as the
  // one place that frees them.
  frames.clear();
  ok = saveProject(document, dir, options.name, false, &why);
  // A project replaced in the older layout would go on loading its old bitmaps.
  if (ok && !retireLegacyMarker(dir, options.name)) {
    ok = false;
    why = legacyMarkerPath(dir, options.name) + " could not be renamed: the project would still load its old bitmaps";
  }
  destroyDocument(document);
  // Printed after the document is destroyed, when its cell list may be empty. The count then comes
  // from sources, which has one entry for each frame.
  if (ok)
    std::printf("rotopix import: saves/%s.rsc: %zu frames of %d x %d\n", options.name.c_str(),
                document.cells.size() ? document.cells.size() : sources.size(), document.width, document.height);
  return ok;
}
