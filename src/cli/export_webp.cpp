/*
 * Encodes the job's frames as an animated WebP with libwebp, or just reports failure in builds
 * without ROTOPIX_HAVE_WEBP. Each frame is enlarged if needed, copied into a libwebp picture and
 * added at its start time; a closing null frame then fixes the end, and the assembled bytes go out
 * through StagedOutput. Two small owner types release libwebp's objects on every return.
 */
#include "cli/export_webp.h"

#include <filesystem>
#include <vector>

#include "cli/flatten_frame.h"
#include "cli/staged_output.h"

#ifdef ROTOPIX_HAVE_WEBP
#include <webp/encode.h>
#include <webp/mux.h>

namespace fs = std::filesystem;

namespace {

// Owns the encoder and what it made, whichever way the export ends.
struct WebpAnimation {
  WebPAnimEncoder* encoder = nullptr;
  WebPData data;
  // Initialised at once, so the destructor can clear the data even when the export stops before
  // anything is assembled.
  WebpAnimation() { WebPDataInit(&data); }
  ~WebpAnimation() {
    if (encoder) WebPAnimEncoderDelete(encoder);
    WebPDataClear(&data);
  }
};

// The flag stays false until the allocation succeeds, which keeps the destructor from freeing a
// structure that was never set up.
struct Picture {
  WebPPicture picture;
  bool made = false;
  ~Picture() {
    if (made) WebPPictureFree(&picture);
  }
};

}  // namespace

bool exportWebp(ExportJob& job, std::string& why) {
  const int scale = job.options.scale;
  const int width = job.frameWidth * scale, height = job.frameHeight * scale;
  const std::string fault = "cannot write " + job.options.output + ": ";
  if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) {
    why = fault + "a WebP is at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels a side";
    return false;
  }
  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) {
    why = fault + "libwebp is not the version this build was made with";
    return false;
  }
  options.anim_params.loop_count = 0;  // for ever
  // Mixed mode would let the encoder pick lossy compression for some frames.
  options.allow_mixed = 0;
  // Lossless, so every pixel and its alpha come back exactly; effort as libwebp's default.
  config.lossless = 1;
  // With lossless set, this is how hard to compress, not how much to lose.
  config.quality = 75;
  config.method = 4;
  config.exact = 1;  // keep the colour under transparent pixels as it is
  WebpAnimation animation;
  animation.encoder = WebPAnimEncoderNew(width, height, &options);
  if (!animation.encoder) {
    why = fault + "not enough memory for the encoder";
    return false;
  }
  const std::vector<int> durations = exportDurations(job, 1000);
  // Holds the start time of the coming frame: durations of 100, 80 and 120 ms add frames at 0, 100
  // and 180, and leave 300 for the closing call.
  int timestamp = 0;
  for (size_t i = 0; i < job.frames.size(); ++i) {
    // At scale 1 the job's own image is read directly and scaled stays null, so the job's frames
    // are not destroyed below.
    Image* scaled = scale > 1 ? scaleImage(job.frames[i], scale) : nullptr;
    const Image* frame = scale > 1 ? scaled : job.frames[i];
    Picture picture;
    bool ok = frame && WebPPictureInit(&picture.picture);
    if (ok) {
      // Must be set before WebPPictureAlloc, which uses it to choose between ARGB and YUV planes.
      picture.picture.use_argb = 1;
      picture.picture.width = width;
      picture.picture.height = height;
      ok = picture.made = WebPPictureAlloc(&picture.picture);
    }
    if (ok) {
      // Our pixels are 0xAARRGGBB words, as libwebp's ARGB plane is.
      for (int y = 0; y < height; ++y) {
        const uint32_t* row = frame->row(y);
        // The stride counts pixels and may exceed the width, so rows are copied one by one.
        std::copy(row, row + width, picture.picture.argb + size_t(y) * size_t(picture.picture.argb_stride));
      }
      ok = WebPAnimEncoderAdd(animation.encoder, &picture.picture, timestamp, &config);
    }
    destroyImage(scaled);
    if (!ok) {
      const char* error = WebPAnimEncoderGetError(animation.encoder);
      // A failed enlargement or allocation never reached the encoder, which may then have no text
      // of its own.
      why = fault + (error && *error ? error : "not enough memory for a frame");
      return false;
    }
    timestamp += durations[i];
  }
  // The last frame's duration is the time of the end.
  if (!WebPAnimEncoderAdd(animation.encoder, nullptr, timestamp, nullptr) ||
      !WebPAnimEncoderAssemble(animation.encoder, &animation.data)) {
    const char* error = WebPAnimEncoderGetError(animation.encoder);
    why = fault + (error && *error ? error : "the encoder failed");
    return false;
  }
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  return output.stage(job.options.output, animation.data.bytes, animation.data.size, why) && output.commit(why);
}

#else
bool exportWebp(ExportJob& job, std::string& why) {
  why = "cannot write " + job.options.output + ": this build has no WebP support (libwebp was not found when it was built)";
  return false;
}
#endif
