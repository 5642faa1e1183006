/*
 * Copies the chosen frames' separate cells, layer records and tags into one animation, encodes
 * that in memory, and prepares the output folder only once the bytes exist. The cells come from
 * the loaded project, not from the flattened job.frames, so hidden layers go in too. Frame numbers
 * are shifted so that the first chosen frame becomes 0.
 */
#include "cli/export_aseprite.h"

#include <algorithm>
#include <filesystem>

#include "cli/aseprite_file.h"
#include "cli/staged_output.h"

namespace fs = std::filesystem;

bool exportAseprite(ExportJob& job, std::string& why) {
  const int first = job.options.firstFrame, last = job.options.lastFrame;
  const int layers = static_cast<int>(job.project.cells[0].size());
  if (job.project.width > 65535 || job.project.height > 65535) {
    why = "cannot write " + job.options.output + ": the file layout holds at most 65535 pixels a side";
    return false;
  }
  AsepriteAnimation animation;
  // The images pushed below still belong to job.project, which the job's destructor releases.
  animation.ownsCells = false;
  animation.width = job.project.width;
  animation.height = job.project.height;
  for (int f = first; f <= last; ++f) {
    std::vector<Image*> cells;
    for (const LoadedCell& cell : job.project.cells[size_t(f)]) cells.push_back(cell.image);
    animation.cells.push_back(cells);
  }
  animation.durationsMs = exportDurations(job, 1000);
  for (int l = 0; l < layers; ++l) animation.records.layers.push_back(layerAt(job.project.records, l));
  for (const Tag& tag : job.project.records.tags) {
    // With frames 5 to 9 chosen, a tag over 3-6 is cut to 5-6 and written as 0-1. A tag over 1-4
    // becomes 5-4, which is empty, and is dropped.
    const int from = std::max(tag.from, first), to = std::min(tag.to, last);
    if (from <= to) animation.records.tags.push_back(Tag{tag.name, from - first, to - first, tag.direction});
  }
  std::vector<unsigned char> bytes;
  if (!encodeAseprite(animation, bytes)) {
    why = "cannot write " + job.options.output + ": not enough memory to compress its cels";
    return false;
  }
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  return output.stage(job.options.output, bytes, why) && output.commit(why);
}
