/*
 * Loads a project and turns the chosen frame range into one flattened image per frame for an
 * exporter to read. The path must split and the project must load before the range can be
 * resolved, since an open range depends on the frame count. The job owns both the loaded cells and
 * the flattened images, and its destructor releases them, also after a failed prepare.
 */
#include "cli/export_job.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/flatten_frame.h"
#include "cli/parallel_for.h"
#include "storage/project_paths.h"

namespace fs = std::filesystem;

ExportJob::~ExportJob() {
  for (Image* f : frames) destroyImage(f);
  releaseLoadedProject(project);
}

bool prepareExport(ExportJob& job, std::string& why) {
  std::string dir, name;
  if (!splitProjectPath(job.options.project, dir, name, why)) return false;
  if (!readProject(dir, name, job.project, &why)) return false;
  const int frames = static_cast<int>(job.project.cells.size());
  if (!resolveFrameRange(job.options, frames, why)) return false;

  std::error_code error;
  if (!fs::exists(legacyMarkerPath(dir, name), error)) {
    const int layers = static_cast<int>(job.project.cells[0].size());
    for (int f = job.options.firstFrame; f <= job.options.lastFrame; ++f)
      for (int l = 0; l < layers; ++l) {
        const std::string cell = cellPngPath(dir, name, f, l);
        if (!fs::exists(cell, error))
          std::fprintf(stderr, "rotopix export: warning: %s is missing; that cell is exported blank\n", cell.c_str());
      }
  }

  const int count = job.options.lastFrame - job.options.firstFrame + 1;
  // Slots are sized up front, so each worker writes only its own and needs no lock; a null slot
  // marks a frame that was not composed.
  job.frames.assign(size_t(count), nullptr);
  std::atomic<bool> failed{false};
  forEachIndex(count, [&](int i) {
    std::vector<Image*> layers;
    for (const LoadedCell& cell : job.project.cells[size_t(job.options.firstFrame + i)]) layers.push_back(cell.image);
    job.frames[size_t(i)] = flattenFrame(layers);
    if (!job.frames[size_t(i)]) failed = true;
  });
  if (failed) {
    why = job.options.project + ": not enough memory to compose its frames";
    return false;
  }
  return true;
}

std::string exportFrameName(const ExportJob& job, int frame, int layer) {
  const int last = static_cast<int>(job.project.cells.size()) - 1;
  // With 1200 frames the last is 1199, so frame 7 becomes 0007; with 30 frames it becomes 007.
  const int digits = std::max<int>(3, static_cast<int>(std::to_string(last).size()));
  std::string number = std::to_string(frame);
  number.insert(0, size_t(std::max<int>(0, digits - static_cast<int>(number.size()))), '0');
  std::string out = job.project.name + "_";
  if (layer >= 0) out += "layer" + std::to_string(layer) + "_";
  return out + number + ".png";
}
