#include "cli/export_sheet.h"

#include <algorithm>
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
  std::error_code error;
  const fs::path from = fs::weakly_canonical(fs::absolute(fs::path(json), error).parent_path(), error);
  const fs::path to = fs::weakly_canonical(fs::absolute(fs::path(sheet), error), error);
  fs::path relative = to.lexically_relative(from);
  if (relative.empty()) relative = fs::path(sheet).filename();
  return relative.generic_string();
}

}  // namespace

namespace {
// The project's tags over the exported frames, numbered from the first one exported; a
// project without tags has one over them all, named after it.
std::string frameTagsJson(const ExportJob& job) {
  const int first = job.options.firstFrame, last = job.options.lastFrame;
  const auto tagJson = [](const std::string& name, int from, int to, const char* direction) {
    return "{\"name\": " + quoted(name) + ", \"from\": " + std::to_string(from) + ", \"to\": " +
           std::to_string(to) + ", \"direction\": \"" + direction + "\"}";
  };
  const auto& tags = job.project.records.tags;
  if (tags.empty()) return tagJson(job.project.name, 0, last - first, "forward");
  std::string out;
  for (const Tag& tag : tags) {
    const int from = std::max(tag.from, first), to = std::min(tag.to, last);
    if (from > to) continue;
    if (!out.empty()) out += ", ";
    out += tagJson(tag.name, from - first, to - first, tagDirectionName(tag.direction));
  }
  return out;
}
}  // namespace

SheetLayout sheetLayout(const ExportJob& job) {
  SheetLayout layout;
  const int frames = static_cast<int>(job.frames.size());
  layout.columns = job.options.columns > 0 ? std::min(job.options.columns, frames) : frames;
  layout.rows = (frames + layout.columns - 1) / layout.columns;
  layout.cellWidth = job.project.width * job.options.scale;
  layout.cellHeight = job.project.height * job.options.scale;
  layout.padding = job.options.padding;
  return layout;
}

std::string sheetJson(const ExportJob& job, const SheetLayout& layout, const std::string& imageName) {
  const int w = layout.cellWidth, h = layout.cellHeight;
  std::string out = "{\n  \"frames\": [\n";
  const int frames = static_cast<int>(job.frames.size());
  const std::vector<int> durations = exportDurations(job, 1000);
  for (int i = 0; i < frames; ++i) {
    out += "    {\"filename\": " + quoted(exportFrameName(job, job.options.firstFrame + i)) +
           ", \"frame\": " + rect(layout.x(i), layout.y(i), w, h) +
           ", \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": " + rect(0, 0, w, h) +
           ", \"sourceSize\": " + size(w, h) + ", \"duration\": " +
           std::to_string(durations[size_t(i)]) + "}";
    out += i + 1 < frames ? ",\n" : "\n";
  }
  out += "  ],\n  \"meta\": {\n";
  out += "    \"app\": \"rotopix\",\n";
  out += "    \"version\": " + quoted(ROTOPIX_VERSION) + ",\n";
  out += "    \"image\": " + quoted(imageName) + ",\n";
  out += "    \"format\": \"RGBA8888\",\n";
  out += "    \"size\": " + size(layout.width(), layout.height()) + ",\n";
  out += "    \"scale\": \"" + std::to_string(job.options.scale) + "\",\n";
  out += "    \"frameTags\": [" + frameTagsJson(job) + "]\n";
  out += "  }\n}\n";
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
  forEachIndex(static_cast<int>(job.frames.size()), [&](int i) {
    const Image* frame = job.frames[size_t(i)];
    for (int y = 0; y < layout.cellHeight; ++y) {
      const uint32_t* src = frame->row(y / scale);
      uint32_t* dst = sheet->row(layout.y(i) + y) + layout.x(i);
      for (int x = 0; x < layout.cellWidth; ++x) dst[x] = src[x / scale];
    }
  });
  std::vector<unsigned char> png;
  const bool encoded = encodePng(sheet, png);
  destroyImage(sheet);
  if (!encoded) {
    why = "cannot write " + job.options.output + ": not enough memory to encode the sheet";
    return false;
  }
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  if (!output.stage(job.options.output, png, why)) return false;
  if (!job.options.json.empty()) {
    if (!output.prepareFolder(fs::path(job.options.json).parent_path().string(), why)) return false;
    const std::string text = sheetJson(job, layout, imagePathFromJson(job.options.output, job.options.json));
    if (!output.stage(job.options.json, text.data(), text.size(), why)) return false;
  }
  return output.commit(why);
}
