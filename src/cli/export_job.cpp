/*
 * Takes parsed options to a job that a writer can use: paths are checked, the project is read, the
 * frame range is settled, damaged cells are reported, and the chosen frames are flattened and
 * perhaps anchored. Each step relies on the one before, since the range needs the frame count and
 * the cell loops index by the settled range. The job owns both the loaded project and the
 * flattened frames. The remaining functions answer questions about timing, layers and file names
 * from a prepared job.
 */
#include "cli/export_job.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/flatten_frame.h"
#include "cli/frame_timing.h"
#include "cli/parallel_for.h"
#include "storage/project_paths.h"

namespace fs = std::filesystem;

// After a failed flattening some entries of frames are still null, and they are passed to
// destroyImage like the others.
ExportJob::~ExportJob() {
  for (Image* f : frames) destroyImage(f);
  releaseLoadedProject(project);
}

namespace {

// The folder an output goes into must be there already, unless --mkdir asks to make it: a
// mistyped path should not quietly grow a tree of folders. A folder export makes its own folder.
bool outputFolderThere(const ExportOptions& options, const std::string& output, std::string& why) {
  // An empty output means the option was not given, as with json when no JSON was asked for.
  if (options.makeFolders || output.empty()) return true;
  std::string path = output;
  while (path.size() > 1 && path.back() == '/') path.pop_back();  // "frames/" names the folder frames
  // Only the parent has to exist: "out/frames/" needs out. A bare "walk.gif" has an empty parent,
  // meaning the current folder, and passes.
  const fs::path target = fs::path(path).parent_path();
  if (target.empty()) return true;
  std::error_code error;
  // This form of exists does not throw; a path that cannot be examined counts as not there.
  if (fs::exists(target, error)) return true;
  why = "cannot write " + output + ": the folder " + target.string() + " does not exist (add --mkdir to make it)";
  return false;
}

}  // namespace

// commandFault is set for a bad project path, an unknown tag or a bad frame range, and stays false
// for the other failures. A failed call can leave the job partly filled; its destructor releases
// what was made.
bool prepareExport(ExportJob& job, std::string& why) {
  std::string dir, name;
  if (!splitProjectPath(job.options.project, dir, name, why)) {
    job.commandFault = true;
    return false;
  }
  // Asked before the project is read, so a mistyped folder is reported without waiting for the
  // load.
  if (!outputFolderThere(job.options, job.options.output, why) || !outputFolderThere(job.options, job.options.json, why))
    return false;
  if (!readProject(dir, name, job.project, &why)) {
    // The loader names the project by its folder and name; the user knows it by the path typed.
    const std::string named = "Could not open project " + dir + "/" + name;
    // For a typed walk.rsc the folder is ".", so a message starting with "Could not open project
    // ./walk" gets the typed path instead and keeps the rest of its text.
    if (why.rfind(named, 0) == 0) why = "Could not open project " + job.options.project + why.substr(named.size());
    return false;
  }
  const int frames = static_cast<int>(job.project.cells.size());
  if (!job.options.tag.empty()) {
    const auto& tags = job.project.records.tags;
    // If two tags share the name, the first one is taken.
    const auto tag = std::find_if(tags.begin(), tags.end(), [&](const Tag& t) { return t.name == job.options.tag; });
    if (tag == tags.end()) {
      why = job.options.project + " has no tag " + job.options.tag;
      if (!tags.empty()) {
        why += " (its tags:";
        for (const Tag& t : tags) why += " " + t.name;
        why += ")";
      }
      job.commandFault = true;
      return false;
    }
    // The tag becomes an ordinary range, so resolveFrameRange checks it just like one typed with
    // --frames.
    job.options.rangeGiven = true;
    job.options.firstFrame = tag->from;
    job.options.lastFrame = tag->to;
  }
  if (!resolveFrameRange(job.options, frames, why)) {
    job.commandFault = true;
    return false;
  }

  // A cell that could not be read would go out blank: name each one, and go on only when asked.
  int unread = 0;
  const int layers = static_cast<int>(job.project.cells[0].size());
  // Goes through all layers of the chosen frames, so an unread cell on a hidden layer counts even
  // when that layer is not exported.
  for (int f = job.options.firstFrame; f <= job.options.lastFrame; ++f)
    for (int l = 0; l < layers; ++l) {
      const LoadedCell& cell = job.project.cells[size_t(f)][size_t(l)];
      if (cell.problem.empty()) continue;
      ++unread;
      std::fprintf(stderr, "rotopix export: %snot read whole: %s (%s)\n", job.options.allowDamaged ? "warning: " : "",
                   cellPngPath(dir, name, f, l).c_str(), cell.problem.c_str());
    }
  if (unread > 0 && !job.options.allowDamaged) {
    why = job.options.project + ": " + std::to_string(unread) + (unread == 1 ? " cell was" : " cells were") +
          " not read whole; add --allow-damaged to export anyway (blank where nothing could be read)";
    return false;
  }

  const int count = job.options.lastFrame - job.options.firstFrame + 1;
  // The list gets its full size before the work is shared out; each index then fills its own slot
  // and no lock is needed.
  job.frames.assign(size_t(count), nullptr);
  std::atomic<bool> failed{false};
  forEachIndex(count, [&](int i) {
    // These two lists must stay in step: a layer left out is left out of both, so entry n of each
    // describes the same layer.
    std::vector<Image*> layers;
    std::vector<int32_t> opacities;
    const auto& cells = job.project.cells[size_t(job.options.firstFrame + i)];
    for (size_t l = 0; l < cells.size(); ++l) {
      if (!layerExported(job, int(l))) continue;
      layers.push_back(cells[l].image);
      opacities.push_back(layerAt(job.project.records, int(l)).opacity);
    }
    job.frames[size_t(i)] = flattenFrame(layers, opacities, job.project.width, job.project.height);
    if (!job.frames[size_t(i)]) failed = true;
  });
  if (failed) {
    why = job.options.project + ": not enough memory to compose its frames";
    return false;
  }
  job.frameWidth = job.project.width;
  job.frameHeight = job.project.height;
  if (job.options.anchor != Anchor::None) {
    if (!anchorFrames(job.frames, job.options.anchor, job.pivot)) {
      why = job.options.project + ": not enough memory to move its frames to their anchor";
      return false;
    }
    // Anchoring may change the size of the frames, so it is taken from the result and no longer
    // from the project.
    job.frameWidth = job.frames[0]->width;
    job.frameHeight = job.frames[0]->height;
  }
  return true;
}

// At 12 frames a second a frame without its own duration gets 83.33 ms, which is 8.33 hundredths
// and no whole GIF delay. The unrounded times are therefore passed to frameDurations as one list.
std::vector<int> exportDurations(const ExportJob& job, int unitsPerSecond) {
  std::vector<double> ms;
  for (int f = job.options.firstFrame; f <= job.options.lastFrame; ++f)
    ms.push_back(frameMs(frameAt(job.project.records, f), 1000.0 / job.options.fps));
  return frameDurations(ms, unitsPerSecond);
}

bool layerExported(const ExportJob& job, int layer) {
  return job.options.allLayers || layerAt(job.project.records, layer).visible;
}

// The padding follows the whole project, not the chosen range, so a frame keeps its name whichever
// range is exported. With 1200 frames the last is 1199, giving 4 digits, and frame 7 of walk
// becomes walk_0007.png.
std::string exportFrameName(const ExportJob& job, int frame, int layer) {
  const int last = static_cast<int>(job.project.cells.size()) - 1;
  const int digits = std::max<int>(3, static_cast<int>(std::to_string(last).size()));
  std::string number = std::to_string(frame);
  number.insert(0, size_t(std::max<int>(0, digits - static_cast<int>(number.size()))), '0');
  std::string out = job.project.name + "_";
  if (layer >= 0) out += "layer" + std::to_string(layer) + "_";
  return out + number + ".png";
}
