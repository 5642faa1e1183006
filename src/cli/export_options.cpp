/*
 * Turns the command's words into ExportOptions in three stages: each option is read and its value
 * checked, the format is settled, and then combinations that do not fit together are refused. The
 * combination checks wait until the end because options may come in any order and many checks
 * depend on the format. Frame numbers can only be compared with the project once it has been read,
 * so resolveFrameRange is a separate, later step. splitProjectPath divides the project's path into
 * the folder and name used for loading.
 */
#include "cli/export_options.h"

#include <filesystem>
#include <system_error>

#include "cli/argument_reader.h"
#include "cli/export_video.h"
#include "cli/number_arguments.h"
#include "storage/project_paths.h"

namespace fs = std::filesystem;

namespace {

constexpr long kMaxScale = 64;
// At 50 frames a second each GIF delay is 100 / 50 = 2 hundredths.
constexpr double kMaxFps = 50;
// Used only in the message about an unknown extension. A new output format has to be added here as
// well as to the two chains in parseExportArguments.
constexpr const char* kKnownOutputs = ".gif, .apng, .webp, .mp4, .webm, .aseprite, .ase, .png with --sheet for a sprite sheet, .png for one frame, or a folder name without an extension";  // GIF delays count hundredths; browsers slow anything under 2 to 10

// Only text is lowered, so end has to be passed in lower case: "WALK.GIF" matches ".gif". The
// length test comes first because the subtraction in the loop would wrap round for a shorter text.
bool endsWith(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

// "7" gives 7 to 7, "3-8" gives 3 to 8, "3-" gives 3 to -1, and "8-3" is refused. The options are
// changed only after the whole text has been accepted. The limit of 1 << 30 keeps both numbers
// within int for the casts at the end.
bool parseRange(const std::string& text, ExportOptions& options) {
  const size_t dash = text.find('-');
  long first = 0, last = 0;
  if (dash == std::string::npos) {
    if (!parseWholeNumber(text, 0, 1L << 30, first)) return false;
    last = first;
  } else {
    if (!parseWholeNumber(text.substr(0, dash), 0, 1L << 30, first)) return false;
    const std::string end = text.substr(dash + 1);
    if (end.empty()) {
      // No typed end can be -1, since the parser is given 0 as its minimum. resolveFrameRange
      // replaces the mark with the project's last frame.
      last = -1;  // to the last frame
    } else if (!parseWholeNumber(end, 0, 1L << 30, last) || last < first) {
      return false;
    }
  }
  options.rangeGiven = true;
  options.firstFrame = static_cast<int>(first);
  options.lastFrame = static_cast<int>(last);
  return true;
}

}  // namespace

// Only fields whose options appear are written, so the caller's starting values serve as the
// defaults. After a false return the options may be partly changed.
bool parseExportArguments(const std::vector<std::string>& words, ExportOptions& options, std::string& why) {
  ArgumentReader args(words);
  std::string format, w;
  // Remembers that the option was typed, so that the late check can refuse it for other formats
  // whatever colour it names.
  bool backgroundGiven = false;
  while (args.nextOption(w)) {
    auto value = [&](std::string& out) { return args.value(out, why); };
    std::string v;
    long n = 0;
    if (w == "--sheet") {
      options.sheet = true;
    } else if (w == "--layers") {
      options.layers = true;
    } else if (w == "--all-layers") {
      options.allLayers = true;
    } else if (w == "--tag") {
      if (!value(options.tag)) return false;
      // An empty tag stands for "no --tag" in the checks below and in prepareExport, so accepting
      // one here would silently export all the frames.
      if (options.tag.empty()) {
        why = "--tag takes the name of one of the project's tags";
        return false;
      }
    } else if (w == "--dither") {
      options.dither = true;
    } else if (w == "--allow-damaged") {
      options.allowDamaged = true;
    } else if (w == "--mkdir") {
      options.makeFolders = true;
    } else if (w == "--background") {
      if (!value(v)) return false;
      if (!parseBackground(v, options.background)) {
        why = "--background takes a colour as RRGGBB (for example ffffff), not " + v;
        return false;
      }
      backgroundGiven = true;
    } else if (w == "--trim") {
      options.trim = true;
    } else if (w == "--json-format") {
      if (!value(v)) return false;
      if (v != "array" && v != "hash") {
        why = "--json-format takes array or hash, not " + v;
        return false;
      }
      options.jsonForm = v == "hash" ? JsonForm::Hash : JsonForm::Array;
    } else if (w == "--frame-names") {
      if (!value(v)) return false;
      if (v != "file" && v != "index") {
        why = "--frame-names takes file or index, not " + v;
        return false;
      }
      options.frameNames = v == "index" ? FrameNames::Index : FrameNames::File;
    } else if (w == "--meta-scale") {
      if (!value(v)) return false;
      // The number is parsed only to check its range and is then dropped. The typed text is what
      // gets stored, so 0.25 stays exactly "0.25".
      double given = 0;
      if (!parseDecimal(v, 0.001, 1000, given)) {
        why = "--meta-scale takes a number such as 1 or 0.25, not " + v;
        return false;
      }
      options.metaScale = v;
    } else if (w == "--anchor") {
      if (!value(v)) return false;
      if (!parseAnchor(v, options.anchor)) {
        why = "--anchor takes bottom-center, top-left or center, not " + v;
        return false;
      }
    } else if (w == "--format") {
      if (!value(format)) return false;
    } else if (w == "--scale") {
      if (!value(v)) return false;
      if (!parseWholeNumber(v, 1, kMaxScale, n)) {
        why = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not " + v;
        return false;
      }
      options.scale = static_cast<int>(n);
    } else if (w == "--fps") {
      if (!value(v)) return false;
      if (!parseDecimal(v, 0.1, kMaxFps, options.fps)) {
        why = "--fps takes a number from 0.1 to 50, not " + v;
        return false;
      }
    } else if (w == "--columns") {
      if (!value(v)) return false;
      // The minimum of 1 leaves 0 free to mean that no column count was given, which the check for
      // sheet options relies on.
      if (!parseWholeNumber(v, 1, 100000, n)) {
        why = "--columns takes a whole number of at least 1, not " + v;
        return false;
      }
      options.columns = static_cast<int>(n);
    } else if (w == "--padding") {
      if (!value(v)) return false;
      if (!parseWholeNumber(v, 0, 1024, n)) {
        why = "--padding takes a whole number from 0 to 1024, not " + v;
        return false;
      }
      options.padding = static_cast<int>(n);
    } else if (w == "--json") {
      if (!value(options.json)) return false;
    } else if (w == "--frames") {
      if (!value(v)) return false;
      if (!parseRange(v, options)) {
        why = "--frames takes A-B, A- or A (frame numbers from 0, A not after B), not " + v;
        return false;
      }
    } else {
      why = "unknown option " + w;
      return false;
    }
  }
  // nextOption also ends the loop when the reader has met a fault, so the end of the loop alone
  // does not mean that all words were read.
  if (!args.fault().empty()) {
    why = args.fault();
    return false;
  }
  const std::vector<std::string>& places = args.places();
  if (places.size() != 2) {
    why = "export takes a project file and an output (rotopix export PROJECT.rsc OUTPUT)";
    return false;
  }
  options.project = places[0];
  options.output = places[1];

  // The name is looked at only when --format was not given, so --format folder works for a name
  // like walk.jpg.
  if (format.empty()) {
    const std::string extension = fs::path(options.output).extension().string();
    // Endings are compared with endsWith and not with extension, which keeps capitals and is empty
    // for a file named just ".gif".
    if (endsWith(options.output, ".gif")) {
      format = "gif";
    } else if (endsWith(options.output, ".apng")) {
      format = "apng";
    } else if (endsWith(options.output, ".webp")) {
      format = "webp";
    } else if (endsWith(options.output, ".aseprite") || endsWith(options.output, ".ase")) {
      format = "aseprite";
    } else if (endsWith(options.output, ".mp4")) {
      format = "mp4";
    } else if (endsWith(options.output, ".webm")) {
      format = "webm";
    } else if (endsWith(options.output, ".png")) {
      // A .png name alone does not settle the format: --sheet decides between one picture and a
      // sprite sheet.
      format = options.sheet ? "sheet" : "png";
    } else if (extension.empty() || extension == "." || options.output.back() == '/') {
      // The test for an empty extension stands first, so back() is not reached for an empty
      // output. A trailing slash leaves no file name and therefore no extension either.
      format = options.sheet ? "sheet" : "folder";
    } else {
      // A name like walk.jpg is a typing mistake far more often than a folder.
      why = options.output + ": " + extension + " is not a format rotopix writes (" + kKnownOutputs +
            "); add --format folder to make a folder of that name";
      return false;
    }
  }
  if (format == "gif") {
    options.format = ExportFormat::Gif;
  } else if (format == "apng") {
    options.format = ExportFormat::Apng;
  } else if (format == "webp") {
    options.format = ExportFormat::Webp;
  } else if (format == "aseprite") {
    options.format = ExportFormat::Aseprite;
  } else if (format == "mp4") {
    options.format = ExportFormat::Mp4;
  } else if (format == "webm") {
    options.format = ExportFormat::Webm;
  } else if (format == "sheet" || (format == "png" && options.sheet)) {
    // --format png together with --sheet also ends up here, just as a .png name with --sheet does.
    options.format = ExportFormat::Sheet;
  } else if (format == "png") {
    options.format = ExportFormat::Png;
  } else if (format == "folder") {
    options.format = ExportFormat::Folder;
  } else {
    why = "unknown format " + format + " (gif, apng, webp, mp4, webm, aseprite, sheet, png or folder)";
    return false;
  }
  // Both would fill the same first and last frame, and prepareExport would overwrite the typed
  // range with the tag's. At this point rangeGiven can only have been set by --frames, since a tag
  // is looked up after loading.
  if (!options.tag.empty() && options.rangeGiven) {
    why = "--tag and --frames both choose the frames: give one of them";
    return false;
  }
  if (options.layers && options.format != ExportFormat::Folder) {
    why = "--layers is for a folder export";
    return false;
  }
  if (!options.json.empty() && options.format != ExportFormat::Sheet) {
    why = "--json is for a sprite sheet (--sheet)";
    return false;
  }
  // These are judged by value, so --padding 0 passes for any format, as it asks for nothing.
  if ((options.columns || options.padding) && options.format != ExportFormat::Sheet) {
    why = "--columns and --padding are for a sprite sheet (--sheet)";
    return false;
  }
  // Here the typed words are examined instead of the stored values, because an option given with
  // its default value would otherwise go unnoticed. The message can then also name the exact
  // option.
  for (const std::string& given : args.given())
    if ((given == "--json-format" || given == "--frame-names" || given == "--meta-scale") && options.json.empty()) {
      why = given + " is for the sheet's JSON (--json FILE)";
      return false;
    }
  if (backgroundGiven && options.format != ExportFormat::Mp4 && options.format != ExportFormat::Webm) {
    why = "--background is for a video (.mp4 or .webm): the other formats keep transparency";
    return false;
  }
  // exportAseprite writes the project's own cells and reads neither the scale nor the anchored
  // frames, so both options would be ignored without a word.
  if (options.format == ExportFormat::Aseprite && (options.scale != 1 || options.anchor != Anchor::None)) {
    why = "an Aseprite file keeps the layers as drawn: --scale and --anchor are for the other formats";
    return false;
  }
  if (options.trim && options.format != ExportFormat::Sheet) {
    why = "--trim is for a sprite sheet (--sheet)";
    return false;
  }
  // prepareExport moves only the flattened frames, while a --layers export writes the project's
  // cells, so the anchor would have no effect.
  if (options.anchor != Anchor::None && options.layers) {
    why = "--anchor moves composed frames, not the layers of a --layers export";
    return false;
  }
  return true;
}

// Needs the frame count, so it is called after the project is read, and its result makes the range
// usable as indices. In a project of 10 frames, "3-" becomes 3 to 9, while "12-" becomes 12 to 9
// and is refused because 12 is not below 10.
bool resolveFrameRange(ExportOptions& options, int frames, std::string& why) {
  if (!options.rangeGiven) {
    options.firstFrame = 0;
    options.lastFrame = frames - 1;
  } else {
    if (options.lastFrame < 0) options.lastFrame = frames - 1;
    if (options.firstFrame >= frames || options.lastFrame >= frames) {
      why = "--frames " + std::to_string(options.firstFrame) + "-" + std::to_string(options.lastFrame) +
            " is outside the project's frames 0-" + std::to_string(frames - 1);
      return false;
    }
  }
  // Tested after the range is settled, so a project with a single frame can go to a .png without
  // --frames.
  if (options.format == ExportFormat::Png && options.lastFrame != options.firstFrame) {
    why = "a .png output holds one frame: add --sheet for a sprite sheet, choose one with --frames, or give a folder";
    return false;
  }
  return true;
}

// "art/walk.rsc" gives the folder art and the name walk. The extension is compared exactly, so
// "walk.RSC" is refused. When the name is refused, dir and name have already been filled.
bool splitProjectPath(const std::string& path, std::string& dir, std::string& name, std::string& why) {
  const fs::path p(path);
  if (p.extension() != ".rsc") {
    why = path + ": not a project file (a .rsc file)";
    return false;
  }
  name = p.stem().string();
  dir = p.parent_path().generic_string();
  // The folder and name are later joined with a slash, so an empty folder would turn walk.rsc into
  // /walk at the root. A dot keeps it in the current folder.
  if (dir.empty()) dir.assign(1, '.');
  if (!projectNameAcceptable(name)) {
    why = path + ": " + projectNameRefusal(name);
    return false;
  }
  return true;
}
