#include "cli/export_video.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/flatten_frame.h"
#include "cli/staged_output.h"

bool parseBackground(const std::string& text, uint32_t& colour) {
  const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6) return false;
  uint32_t value = 0;
  for (char c : hex) {
    value <<= 4;
    if (c >= '0' && c <= '9') value |= uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f') value |= uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value |= uint32_t(c - 'A' + 10);
    else return false;
  }
  colour = 0xFF000000u | value;
  return true;
}

#ifdef ROTOPIX_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace fs = std::filesystem;

namespace {

// The muxer writes into memory (MP4 seeks back to finish its index), so the file can then be
// staged and renamed into place like every other export.
struct MemoryOutput {
  std::vector<unsigned char> bytes;
  size_t at = 0;
};

// FFmpeg 6.1 made the data const; 5.1, Debian 12's, has it plain.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
int writePacket(void* opaque, const uint8_t* data, int size) {
#else
int writePacket(void* opaque, uint8_t* data, int size) {
#endif
  auto* out = static_cast<MemoryOutput*>(opaque);
  if (size <= 0) return 0;
  if (out->at + size_t(size) > out->bytes.size()) out->bytes.resize(out->at + size_t(size));
  std::memcpy(out->bytes.data() + out->at, data, size_t(size));
  out->at += size_t(size);
  return size;
}

int64_t seekOutput(void* opaque, int64_t offset, int whence) {
  auto* out = static_cast<MemoryOutput*>(opaque);
  if (whence == AVSEEK_SIZE) return int64_t(out->bytes.size());
  int64_t target = offset;
  if ((whence & 3) == SEEK_CUR) target += int64_t(out->at);
  else if ((whence & 3) == SEEK_END) target += int64_t(out->bytes.size());
  if (target < 0) return -1;
  out->at = size_t(target);
  return target;
}

struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVIOContext* io = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  MemoryOutput output;
  ~Encoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (format) avformat_free_context(format);
  }
};

std::string avText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Sends one frame (or the end, with null) and writes what the encoder gives back, each
// packet lasting its frame's duration.
bool drain(Encoder& e, AVStream* stream, const AVFrame* frame, const std::vector<int64_t>& starts,
           const std::vector<int>& durations, std::string& why) {
  int status = avcodec_send_frame(e.codec, frame);
  if (status < 0) {
    why = "the encoder refused a frame (" + avText(status) + ")";
    return false;
  }
  for (;;) {
    status = avcodec_receive_packet(e.codec, e.packet);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (status < 0) {
      why = "the encoder failed (" + avText(status) + ")";
      return false;
    }
    const auto it = std::lower_bound(starts.begin(), starts.end(), e.packet->pts);
    if (it != starts.end() && *it == e.packet->pts) e.packet->duration = durations[size_t(it - starts.begin())];
    av_packet_rescale_ts(e.packet, AVRational{1, 1000}, stream->time_base);
    e.packet->stream_index = stream->index;
    status = av_interleaved_write_frame(e.format, e.packet);
    if (status < 0) {
      why = "the file could not be made (" + avText(status) + ")";
      return false;
    }
  }
}

}  // namespace

bool exportVideo(ExportJob& job, std::string& why) {
  const std::string fault = "cannot write " + job.options.output + ": ";
  av_log_set_level(AV_LOG_ERROR);  // the encoders' own reports are not for the user
  const bool webm = job.options.format == ExportFormat::Webm;
  const int scale = job.options.scale;
  const int pictureWidth = job.frameWidth * scale, pictureHeight = job.frameHeight * scale;
  const int width = (pictureWidth + 1) & ~1, height = (pictureHeight + 1) & ~1;
  if (width > 8192 || height > 8192) {
    why = fault + "a video is at most 8192 pixels a side here";
    return false;
  }
  const AVCodec* codec = webm ? avcodec_find_encoder_by_name("libvpx-vp9") : avcodec_find_encoder_by_name("libx264");
  if (!codec) codec = avcodec_find_encoder(webm ? AV_CODEC_ID_VP9 : AV_CODEC_ID_H264);
  if (!codec) {
    why = fault + "the FFmpeg libraries here have no " + (webm ? "VP9" : "H.264") + " encoder";
    return false;
  }
  Encoder e;
  if (avformat_alloc_output_context2(&e.format, nullptr, webm ? "webm" : "mp4", nullptr) < 0 || !e.format) {
    why = fault + "the FFmpeg libraries here cannot write " + (webm ? "WebM" : "MP4");
    return false;
  }
  e.codec = avcodec_alloc_context3(codec);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  AVStream* stream = avformat_new_stream(e.format, nullptr);
  unsigned char* buffer = static_cast<unsigned char*>(av_malloc(1 << 16));
  if (buffer) e.io = avio_alloc_context(buffer, 1 << 16, 1, &e.output, nullptr, writePacket, seekOutput);
  if (!e.io) av_free(buffer);
  if (!e.codec || !e.frame || !e.packet || !stream || !e.io) {
    why = fault + "not enough memory for the encoder";
    return false;
  }
  e.format->pb = e.io;
  e.format->flags |= AVFMT_FLAG_CUSTOM_IO;

  e.codec->width = width;
  e.codec->height = height;
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->time_base = AVRational{1, 1000};  // frame times in milliseconds
  e.codec->framerate = AVRational{0, 1};      // variable
  e.codec->gop_size = 120;
  // Pixel art has hard edges that usual qualities smear: a low constant quality keeps them.
  e.codec->colorspace = AVCOL_SPC_BT709;
  e.codec->color_primaries = AVCOL_PRI_BT709;
  e.codec->color_trc = AVCOL_TRC_BT709;
  e.codec->color_range = AVCOL_RANGE_MPEG;
  if (webm) {
    av_opt_set(e.codec->priv_data, "crf", "12", 0);
    av_opt_set(e.codec->priv_data, "b", "0", 0);
    av_opt_set(e.codec->priv_data, "deadline", "good", 0);
    av_opt_set(e.codec->priv_data, "cpu-used", "4", 0);
    av_opt_set(e.codec->priv_data, "row-mt", "1", 0);
    e.codec->bit_rate = 0;
  } else {
    av_opt_set(e.codec->priv_data, "crf", "12", 0);
    av_opt_set(e.codec->priv_data, "preset", "medium", 0);
  }
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int status = avcodec_open2(e.codec, codec, nullptr);
  if (status < 0) {
    why = fault + "the encoder cannot start (" + avText(status) + ")";
    return false;
  }
  avcodec_parameters_from_context(stream->codecpar, e.codec);
  stream->time_base = AVRational{1, 1000};
  status = avformat_write_header(e.format, nullptr);
  if (status < 0) {
    why = fault + "the file could not be begun (" + avText(status) + ")";
    return false;
  }

  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = width;
  e.frame->height = height;
  e.scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                            nullptr, nullptr);
  if (av_frame_get_buffer(e.frame, 0) < 0 || !e.scaler) {
    why = fault + "not enough memory for a frame";
    return false;
  }
  // The matrix the stream is tagged with (swscale takes BT.601 unless told).
  const int* matrix = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(e.scaler, matrix, 0, matrix, 0, 0, 1 << 16, 1 << 16);

  const std::vector<int> durations = exportDurations(job, 1000);
  std::vector<int64_t> starts;
  int64_t t = 0;
  for (int d : durations) {
    starts.push_back(t);
    t += d;
  }
  Image* canvas = createImage(width, height, job.options.background);
  if (!canvas) {
    why = fault + "not enough memory for a frame";
    return false;
  }
  const uint32_t bg = job.options.background;
  bool ok = true;
  for (size_t i = 0; ok && i < job.frames.size(); ++i) {
    const Image* frame = job.frames[i];
    for (int y = 0; y < pictureHeight; ++y) {
      const uint32_t* src = frame->row(y / scale);
      uint32_t* dst = canvas->row(y);
      for (int x = 0; x < pictureWidth; ++x) {
        const uint32_t c = src[x / scale], a = c >> 24;
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t fg = (c >> shift) & 0xFF, back = (bg >> shift) & 0xFF;
          out |= ((fg * a + back * (255 - a) + 127) / 255) << shift;
        }
        dst[x] = out;
      }
    }
    if (av_frame_make_writable(e.frame) < 0) {
      why = fault + "not enough memory for a frame";
      ok = false;
      break;
    }
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(canvas->pixels)};
    const int pitches[1] = {canvas->pitch};
    sws_scale(e.scaler, planes, pitches, 0, height, e.frame->data, e.frame->linesize);
    e.frame->pts = starts[i];
    std::string problem;
    ok = drain(e, stream, e.frame, starts, durations, problem);
    if (!ok) why = fault + problem;
  }
  destroyImage(canvas);
  std::string problem;
  if (ok && !drain(e, stream, nullptr, starts, durations, problem)) {
    why = fault + problem;
    ok = false;
  }
  if (ok && (status = av_write_trailer(e.format)) < 0) {
    why = fault + "the file could not be finished (" + avText(status) + ")";
    ok = false;
  }
  if (!ok) return false;
  avio_flush(e.io);
  StagedOutput output;
  if (!output.prepareFolder(fs::path(job.options.output).parent_path().string(), why)) return false;
  return output.stage(job.options.output, e.output.bytes, why) && output.commit(why);
}

#else
bool exportVideo(ExportJob& job, std::string& why) {
  why = "cannot write " + job.options.output + ": this build has no video export (the FFmpeg libraries are not in it)";
  return false;
}
#endif
