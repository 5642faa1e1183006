/*
 * Encodes pictures as PNG, enlarging them first when the scale is above 1, and hands the bytes to
 * a staged output that is committed last. The folder export treats each frame and layer pair as
 * one numbered piece and shares the pieces out with forEachIndex. Pieces are encoded independently
 * but staged under one mutex. The first failure supplies the reason, makes later pieces return
 * early and keeps the commit from being reached.
 */
#include "cli/export_folder.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>

#include "cli/flatten_frame.h"
#include "cli/parallel_for.h"
#include "cli/progress.h"
#include "cli/staged_output.h"
#include "storage/png_codec.h"

namespace fs = std::filesystem;

namespace {

// Owns the enlarged copy, not the caller's picture, and frees it on each way out of encodeScaled.
struct ImageHolder {
  Image* image = nullptr;
  ~ImageHolder() { destroyImage(image); }
};

// The picture at the export's scale, as PNG bytes.
bool encodeScaled(const Image* picture, int scale, std::vector<unsigned char>& png) {
  ImageHolder scaled;
  const Image* source = picture;
  if (scale > 1) {
    scaled.image = scaleImage(picture, scale);
    if (!scaled.image) return false;
    source = scaled.image;
  }
  return encodePng(source, png);
}

}  // namespace

bool exportFolder(ExportJob& job, std::string& why) {
  StagedOutput output;
  const std::string folder = job.options.output;
  if (!output.prepareFolder(folder, why)) return false;

  const int frames = static_cast<int>(job.frames.size());
  std::vector<int> exported;  // the layers written apart with --layers
  for (int l = 0; job.options.layers && l < static_cast<int>(job.project.cells[0].size()); ++l)
    if (layerExported(job, l)) exported.push_back(l);
  const int layers = job.options.layers ? static_cast<int>(exported.size()) : 1;
  const int pieces = frames * layers;
  Progress progress("export " + folder, pieces);
  std::mutex staging;
  std::atomic<bool> failed{false};
  std::string failure;
  forEachIndex(pieces, [&](int i) {
    if (failed) return;
    // The layers of one frame are neighbours. With layers 0 and 2 exported, piece 5 has f = 5 / 2
    // = 2 and takes exported[5 % 2], which is layer 2.
    const int f = i / layers, l = job.options.layers ? exported[size_t(i % layers)] : 0;
    const int frame = job.options.firstFrame + f;
    // The project's cells are indexed by project frame number, job.frames from the first chosen
    // frame.
    const Image* picture = job.options.layers ? job.project.cells[size_t(frame)][size_t(l)].image : job.frames[size_t(f)];
    std::vector<unsigned char> png;
    const std::string path = (fs::path(folder) / exportFrameName(job, frame, job.options.layers ? l : -1)).string();
    std::string problem;
    bool ok = encodeScaled(picture, job.options.scale, png);
    if (!ok) problem = "cannot write " + path + ": not enough memory for a picture of that scale";
    if (ok) {
      std::lock_guard<std::mutex> lock(staging);
      // Another piece may have failed while this one was encoding, so the flag is read again under
      // the lock. The problem text is then empty, but the exchange below finds the flag set and
      // keeps the first reason.
      ok = !failed && output.stage(path, png, problem);
    }
    if (!ok) {
      std::lock_guard<std::mutex> lock(staging);
      if (!failed.exchange(true)) failure = problem;
    }
    progress.step();
  });
  progress.finish();
  if (failed) {
    why = failure;
    return false;
  }
  return output.commit(why);
}

// Uses frames[0] alone: resolveFrameRange refuses a .png export of more than one frame.
bool exportSinglePng(ExportJob& job, std::string& why) {
  std::vector<unsigned char> png;
  if (!encodeScaled(job.frames[0], job.options.scale, png)) {
    why = "cannot write " + job.options.output + ": not enough memory for a picture of that scale";
    return false;
  }
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  return output.stage(job.options.output, png, why) && output.commit(why);
}
