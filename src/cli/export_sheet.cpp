/*
 * Packs the job's frames into one PNG and, when a JSON path is set, writes the text that describes
 * it. The layout is worked out first, and both the pixel copy and the JSON rectangles are taken
 * from that one SheetLayout, so they agree. The JSON is plain string building, with names and
 * other free text passed through quoted(). Both files are staged on the same StagedOutput, and its
 * single commit comes last.
 */
#include "cli/export_sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/frame_timing.h"
#include "cli/parallel_for.h"
#include "cli/staged_output.h"
#include "storage/png_codec.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  // Unsigned matters: as a signed char, a UTF-8 byte would be negative, pass the c < 0x20 test and
  // index hex out of range.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string rect(int x, int y, int w, int h) {
  return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(w) +
         ", \"h\": " + std::to_string(h) + "}";
}

std::string size(int w, int h) { return "{\"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}"; }

// The sheet's path as the JSON file's folder sees it, so the pair can be moved together.
std::string imagePathFromJson(const std::string& sheet, const std::string& json) {
  // Both paths are made absolute and canonical first, so links and ".." do not distort the result:
  // out/walk.png seen from out/data/walk.json is ../walk.png. The error_code overloads keep a file
  // system fault from throwing.
  std::error_code error;
  const fs::path from = fs::weakly_canonical(fs::absolute(fs::path(json), error).parent_path(), error);
  const fs::path to = fs::weakly_canonical(fs::absolute(fs::path(sheet), error), error);
  fs::path relative = to.lexically_relative(from);
  // No relative path exists between, say, two Windows drives; the bare file name is used then.
  if (relative.empty()) relative = fs::path(sheet).filename();
  return relative.generic_string();
}

// A fraction for the JSON: short, and exact for the halves and quarters pivots usually are.
std::string fraction(int part, int whole) {
  // 16 of 32 prints as 0.5 and 1 of 3 as 0.333333; a whole of zero gives 0 instead of dividing.
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", whole > 0 ? double(part) / whole : 0.0);
  return text;
}

// A name for each frame of the sheet, as the JSON names it.
std::string sheetFrameName(const ExportJob& job, int i) {
  // Here i counts from the first exported frame, while exportFrameName wants the project's own
  // index, hence the added firstFrame below.
  if (job.options.frameNames == FrameNames::Index) return std::to_string(i);
  return exportFrameName(job, job.options.firstFrame + i);
}

// The project's tags over the exported frames, numbered from the first one exported; a
// project without tags has one over them all, named after it.
struct SheetTag {
  std::string name;
  int from = 0, to = 0;
  std::string direction = "forward";
};
std::vector<SheetTag> sheetTags(const ExportJob& job) {
  const int first = job.options.firstFrame, last = job.options.lastFrame;
  const auto& tags = job.project.records.tags;
  if (tags.empty()) return {SheetTag{job.project.name, 0, last - first}};
  std::vector<SheetTag> out;
  for (const Tag& tag : tags) {
    // Clips the tag to the exported range. With frames 4 to 9 exported, a tag over 2 to 6 becomes
    // 0 to 2, and one over 0 to 3 has from 4 above to 3 and is dropped. If the project has tags
    // but none meets the range, the list is empty.
    const int from = std::max(tag.from, first), to = std::min(tag.to, last);
    if (from <= to) out.push_back(SheetTag{tag.name, from - first, to - first, tagDirectionName(tag.direction)});
  }
  return out;
}

}  // namespace

// Needs at least one frame, because the row count divides by the columns.
SheetLayout sheetLayout(const ExportJob& job) {
  SheetLayout layout;
  const int frames = static_cast<int>(job.frames.size());
  // More columns than frames would only add blank cells, so the count is capped. Rows round up: 10
  // frames in 4 columns take (10 + 3) / 4 = 3 rows.
  layout.columns = job.options.columns > 0 ? std::min(job.options.columns, frames) : frames;
  layout.rows = (frames + layout.columns - 1) / layout.columns;
  int widest = 1, highest = 1;
  for (const Image* frame : job.frames) {
    OpaqueBox part{0, 0, frame->width, frame->height};
    if (job.options.trim) {
      part = opaqueBox(frame);
      if (part.empty()) part = {0, 0, 1, 1};  // engines want a frame of some size: one clear pixel
    }
    layout.parts.push_back(part);
    widest = std::max(widest, part.w);
    highest = std::max(highest, part.h);
  }
  // Parts stay in unscaled pixels while cells are in sheet pixels. Padding is not scaled: a widest
  // part of 3 at scale 4 gives cells 12 wide, still with the padding as asked.
  layout.cellWidth = widest * job.options.scale;
  layout.cellHeight = highest * job.options.scale;
  layout.padding = job.options.padding;
  return layout;
}

// The layout must come from the same job, since its parts are indexed in step with the job's
// frames.
std::string sheetJson(const ExportJob& job, const SheetLayout& layout, const std::string& imageName) {
  const int s = job.options.scale;
  const int sourceWidth = job.frameWidth * s, sourceHeight = job.frameHeight * s;
  const bool hash = job.options.jsonForm == JsonForm::Hash;
  const int frames = static_cast<int>(job.frames.size());
  std::string out = hash ? "{\n  \"frames\": {\n" : "{\n  \"frames\": [\n";
  const std::vector<int> durations = exportDurations(job, 1000);
  for (int i = 0; i < frames; ++i) {
    const OpaqueBox& part = layout.parts[size_t(i)];
    // Compared with the full frame, not with the trim option: a trimmed frame whose opaque pixels
    // reach all four sides still says false.
    const bool trimmed = part.x != 0 || part.y != 0 || part.w != job.frameWidth || part.h != job.frameHeight;
    const std::string name = quoted(sheetFrameName(job, i));
    out += hash ? "    " + name + ": {" : "    {\"filename\": " + name + ", ";
    // "frame" is the place on the sheet and "spriteSourceSize" the place within the enlarged
    // source frame. A 5 x 6 part at 3, 2 with scale 2 is 10 x 12 in both, at 6, 4 in the latter.
    out += "\"frame\": " + rect(layout.x(i), layout.y(i), part.w * s, part.h * s) + ", \"rotated\": false, \"trimmed\": " +
           (trimmed ? "true" : "false") + ", \"spriteSourceSize\": " + rect(part.x * s, part.y * s, part.w * s, part.h * s) +
           ", \"sourceSize\": " + size(sourceWidth, sourceHeight) +
           ", \"duration\": " + std::to_string(durations[size_t(i)]);
    // The fraction is of the whole frame, even when trimmed, and scale would cancel out of it.
    if (job.options.anchor != Anchor::None) {
      // The point held still, as a fraction of the frame: "pivot" for most engines, "anchor" for others.
      const std::string point = "{\"x\": " + fraction(job.pivot.x, job.frameWidth) +
                                ", \"y\": " + fraction(job.pivot.y, job.frameHeight) + "}";
      out += ", \"pivot\": " + point + ", \"anchor\": " + point;
    }
    out += "}";
    out += i + 1 < frames ? ",\n" : "\n";
  }
  out += hash ? "  },\n" : "  ],\n";
  const std::vector<SheetTag> tags = sheetTags(job);
  out += "  \"animations\": {\n";
  for (size_t t = 0; t < tags.size(); ++t) {
    out += "    " + quoted(tags[t].name) + ": [";
    // Tag bounds are inclusive and already counted from the first exported frame, so they serve as
    // sheet indexes directly. A frame under two tags is listed in both.
    for (int i = tags[t].from; i <= tags[t].to; ++i) out += (i > tags[t].from ? ", " : "") + quoted(sheetFrameName(job, i));
    out += t + 1 < tags.size() ? "],\n" : "]\n";
  }
  out += "  },\n  \"meta\": {\n";
  out += "    \"app\": \"rotopix\",\n";
  out += "    \"version\": " + quoted(ROTOPIX_VERSION) + ",\n";
  out += "    \"image\": " + quoted(imageName) + ",\n";
  out += "    \"format\": \"RGBA8888\",\n";
  out += "    \"size\": " + size(layout.width(), layout.height()) + ",\n";
  // Engines divide the sheet's sizes by "scale" (a resolution): an enlarged sheet is meant to
  // be shown enlarged, so it says 1 unless told otherwise.
  out += "    \"scale\": " + quoted(job.options.metaScale) + ",\n";
  out += "    \"frameTags\": [";
  for (size_t t = 0; t < tags.size(); ++t)
    out += std::string(t ? ", " : "") + "{\"name\": " + quoted(tags[t].name) + ", \"from\": " + std::to_string(tags[t].from) +
           ", \"to\": " + std::to_string(tags[t].to) + ", \"direction\": " + quoted(tags[t].direction) + "}";
  out += "]\n  }\n}\n";
  return out;
}

bool exportSheet(ExportJob& job, std::string& why) {
  const SheetLayout layout = sheetLayout(job);
  if (!imageSizeAcceptable(layout.width(), layout.height())) {
    why = "cannot write " + job.options.output + ": a sheet of " + std::to_string(layout.width()) + " x " +
          std::to_string(layout.height()) + " pixels is too large (use --columns, or a smaller --scale)";
    return false;
  }
  Image* sheet = createImage(layout.width(), layout.height(), kBlankPixel);
  if (!sheet) {
    why = "cannot write " + job.options.output + ": not enough memory for the sheet";
    return false;
  }
  const int scale = job.options.scale;
  // Each call writes only inside its own frame's cell, so calls can overlap in time without a
  // lock.
  forEachIndex(static_cast<int>(job.frames.size()), [&](int i) {
    const Image* frame = job.frames[size_t(i)];
    const OpaqueBox& part = layout.parts[size_t(i)];
    for (int y = 0; y < part.h * scale; ++y) {
      // Integer division repeats source pixels: at scale 3, sheet rows 0 to 2 of a cell read
      // source row 0. Whatever a small part does not cover keeps kBlankPixel.
      const uint32_t* src = frame->row(part.y + y / scale) + part.x;
      uint32_t* dst = sheet->row(layout.y(i) + y) + layout.x(i);
      for (int x = 0; x < part.w * scale; ++x) dst[x] = src[x / scale];
    }
  });
  std::vector<unsigned char> png;
  const bool encoded = encodePng(sheet, png);
  // Released before the result is tested, so the failure path does not leak the sheet.
  destroyImage(sheet);
  if (!encoded) {
    why = "cannot write " + job.options.output + ": not enough memory to encode the sheet";
    return false;
  }
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  if (!output.stage(job.options.output, png, why)) return false;
  // The JSON is staged before the commit, so a fault in making it returns while the PNG is still
  // uncommitted.
  if (!job.options.json.empty()) {
    if (!output.prepareFolder(fs::path(job.options.json).parent_path().string(), why)) return false;
    const std::string text = sheetJson(job, layout, imagePathFromJson(job.options.output, job.options.json));
    if (!output.stage(job.options.json, text.data(), text.size(), why)) return false;
  }
  return output.commit(why);
}
