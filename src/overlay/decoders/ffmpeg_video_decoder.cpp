// Clip decoding with libavformat, libavcodec and libswscale.
#include <algorithm>
#include <cstring>
#include <thread>

#include "overlay/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "overlay/picture_orientation.h"

namespace {

// Pictures larger than this are refused: one frame would take more than 256 MiB.
constexpr int kMaxClipSide = 8192;

// The matrix ffmpeg's own conversion uses for a frame: the one the clip names, or BT.601
// for a clip that names none (or one no RGB conversion knows).
int colourMatrixOf(const AVFrame* frame) {
  const int space = frame->colorspace;
  return space < 1 || space > 10 || space == AVCOL_SPC_YCGCO ? AVCOL_SPC_BT470BG : space;
}

// Full-range samples: said by the frame, or meant by the pixel format's name (yuvj...).
bool fullRangeOf(const AVFrame* frame) {
  if (frame->color_range != AVCOL_RANGE_UNSPECIFIED) return frame->color_range == AVCOL_RANGE_JPEG;
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
  return format && std::strncmp(format->name, "yuvj", 4) == 0;
}

// The stream's display matrix, turned into how the picture is shown.
PictureOrientation orientationOf(const AVStream* stream) {
  const uint8_t* matrix = nullptr;
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 100)
  const AVPacketSideData* side = av_packet_side_data_get(stream->codecpar->coded_side_data,
                                                         stream->codecpar->nb_coded_side_data,
                                                         AV_PKT_DATA_DISPLAYMATRIX);
  if (side && side->size >= 9 * sizeof(int32_t)) matrix = side->data;
#else
  size_t size = 0;
  matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (size < 9 * sizeof(int32_t)) matrix = nullptr;
#endif
  if (!matrix) return {};
  int32_t values[9];
  std::memcpy(values, matrix, sizeof values);
  return orientationFromDisplayMatrix(values);
}

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

class FfmpegVideoDecoder final : public VideoDecoder {
 public:
  // These calls accept null, so a decoder whose open() stopped half way is released here too.
  ~FfmpegVideoDecoder() override {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  bool open(const std::string& path, std::string& why) {
    // The library's own messages about damaged data would only clutter the terminal: what
    // cannot be used is said in the window.
    av_log_set_level(AV_LOG_FATAL);
    int rc = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
      why = rc == AVERROR(ENOENT)   ? "No such file"
            : rc == AVERROR(EACCES) ? "Cannot read the file (" + errorText(rc) + ")"
                                    : "Not a video file (" + errorText(rc) + ")";
      return false;
    }
    // Timestamps made up by the demuxer where the file has none, so every frame can be numbered.
    format_->flags |= AVFMT_FLAG_GENPTS;
    if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) {
      why = "Not a video file (" + errorText(rc) + ")";
      return false;
    }
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ == AVERROR_STREAM_NOT_FOUND) {
      why = "The file holds no video, only sound or data";
      return false;
    }
    AVStream* st = format_->streams[stream_ < 0 ? 0 : stream_];
    if (stream_ < 0 || !decoder) {
      why = std::string("No decoder for this video's format (") + avcodec_get_name(st->codecpar->codec_id) + ")";
      return false;
    }
    if (st->codecpar->width <= 0 || st->codecpar->height <= 0 || st->codecpar->width > kMaxClipSide ||
        st->codecpar->height > kMaxClipSide) {
      why = "The picture size " + std::to_string(st->codecpar->width) + " x " + std::to_string(st->codecpar->height) +
            " is not usable (at most " + std::to_string(kMaxClipSide) + " a side)";
      return false;
    }
    for (unsigned i = 0; i < format_->nb_streams; ++i)
      if (int(i) != stream_) format_->streams[i]->discard = AVDISCARD_ALL;
    codec_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_ || avcodec_parameters_to_context(codec_, st->codecpar) < 0) {
      why = "Out of memory";
      return false;
    }
    codec_->thread_count = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if ((rc = avcodec_open2(codec_, decoder, nullptr)) < 0) {
      why = std::string("Cannot decode this video's format (") + decoder->name + ": " + errorText(rc) + ")";
      return false;
    }
    coded_.width = st->codecpar->width;
    coded_.height = st->codecpar->height;
    orientation_ = orientationOf(st);
    info_.width = orientation_.turnsSideways() ? coded_.height : coded_.width;
    info_.height = orientation_.turnsSideways() ? coded_.width : coded_.height;
    info_.timeBaseNum = st->time_base.num;
    info_.timeBaseDen = st->time_base.den > 0 ? st->time_base.den : 1;
    if (!readPackets(why)) return false;
    return seek(INT64_MIN);
  }

  const ClipInfo& info() const override { return info_; }

  bool seek(int64_t timestamp) override {
    // The stream's start is its earliest timestamp: demuxers find no key frame before INT64_MIN.
    if (timestamp == INT64_MIN) timestamp = firstTimestamp_;
    // With the target as upper limit too, the seek lands at or before it, and the caller decodes
    // forward from there. The older call is a second try where the first one fails.
    int rc = avformat_seek_file(format_, stream_, INT64_MIN, timestamp, timestamp, 0);
    if (rc < 0) rc = av_seek_frame(format_, stream_, timestamp, AVSEEK_FLAG_BACKWARD);
    // Drops frames still held from the old position. It also takes the decoder out of draining,
    // after which it would otherwise accept no more packets.
    avcodec_flush_buffers(codec_);
    draining_ = false;
    return rc >= 0;
  }

  bool nextFrame(int64_t& pts) override {
    // A decoder may need several packets before it yields a frame: EAGAIN asks for another one,
    // and the loop feeds it and tries again.
    for (;;) {
      const int rc = avcodec_receive_frame(codec_, frame_);
      if (rc == 0) {
        pts = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
        if (pts == AV_NOPTS_VALUE) continue;  // a frame that cannot be numbered is no use
        return true;
      }
      // Any other code, end of stream included, ends the decoding, as does EAGAIN once draining
      // has begun.
      if (rc != AVERROR(EAGAIN) || draining_) return false;
      if (!feedPacket()) {
        // The null packet tells the decoder that no more input comes, so it releases the frames it
        // held back for reordering.
        avcodec_send_packet(codec_, nullptr);
        draining_ = true;
      }
    }
  }

  bool convertFrame(Picture& into) override {
    const int w = frame_->width, h = frame_->height;
    if (w <= 0 || h <= 0 || w > kMaxClipSide || h > kMaxClipSide) return false;
    const Conversion wanted{w, h, frame_->format, colourMatrixOf(frame_), fullRangeOf(frame_)};
    if (!scaler_ || !(wanted == conversion_)) {
      sws_freeContext(scaler_);
      // Bicubic, as ffmpeg's own conversion: the chroma comes out as it does there.
      scaler_ = sws_getContext(w, h, AVPixelFormat(frame_->format), coded_.width, coded_.height, AV_PIX_FMT_BGRA,
                               SWS_BICUBIC, nullptr, nullptr, nullptr);
      if (!scaler_) return false;
      int *inverse = nullptr, *table = nullptr;
      int sourceFull = 0, targetFull = 0, brightness = 0, contrast = 0, saturation = 0;
      sws_getColorspaceDetails(scaler_, &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast,
                               &saturation);
      // swscale takes every clip as BT.601 unless told: HD footage would come out in wrong colours.
      const int* coefficients = sws_getCoefficients(wanted.matrix);
      sws_setColorspaceDetails(scaler_, coefficients, wanted.fullRange ? 1 : 0, coefficients, targetFull, brightness,
                               contrast, saturation);
      conversion_ = wanted;
    }
    Picture& stored = orientation_.upright() ? into : coded_;
    stored.width = coded_.width;
    stored.height = coded_.height;
    stored.pixels.resize(size_t(stored.width) * size_t(stored.height));
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(stored.pixels.data()), nullptr, nullptr, nullptr};
    int pitches[4] = {stored.width * 4, 0, 0, 0};
    if (sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, planes, pitches) <= 0) return false;
    // The reference is seen through the drawing: a clip with its own alpha would fade it.
    for (uint32_t& p : stored.pixels) p |= 0xFF000000u;
    if (!orientation_.upright()) orientPicture(coded_, orientation_, into);
    return true;
  }

 private:
  // Every packet's timestamps, read once: the frame numbers come from them.
  bool readPackets(std::string& why) {
    int rc;
    while ((rc = av_read_frame(format_, packet_)) >= 0) {
      if (packet_->stream_index == stream_)
        info_.packets.push_back({packet_->pts == AV_NOPTS_VALUE ? INT64_MIN : packet_->pts,
                                 packet_->dts == AV_NOPTS_VALUE ? INT64_MIN : packet_->dts,
                                 (packet_->flags & AV_PKT_FLAG_KEY) != 0, (packet_->flags & AV_PKT_FLAG_DISCARD) != 0});
      // Releases the packet's data before the next read reuses the struct.
      av_packet_unref(packet_);
    }
    // A read error counts only if it came before the first packet of the stream; after that, the
    // packets already read are used.
    if (rc != AVERROR_EOF && info_.packets.empty()) {
      why = "Cannot read the file (" + errorText(rc) + ")";
      return false;
    }
    if (info_.packets.empty()) {
      why = "The video stream holds no frames";
      return false;
    }
    // Both stamps are compared because decoding times can precede display times: dts -2 with pts 0
    // gives -2. INT64_MIN marks a missing stamp and is passed over; if none is present, the start
    // is 0.
    firstTimestamp_ = INT64_MAX;
    for (const PacketStamp& p : info_.packets)
      for (int64_t t : {p.dts, p.pts})
        if (t != INT64_MIN && t < firstTimestamp_) firstTimestamp_ = t;
    if (firstTimestamp_ == INT64_MAX) firstTimestamp_ = 0;
    return true;
  }

  bool feedPacket() {
    for (;;) {
      const int rc = av_read_frame(format_, packet_);
      // End of file and a read error look the same to nextFrame(), which then starts draining.
      if (rc < 0) return false;
      if (packet_->stream_index != stream_) {
        av_packet_unref(packet_);
        continue;
      }
      const int sent = avcodec_send_packet(codec_, packet_);
      // The decoder keeps its own reference to the data, so the packet is released whether or not
      // it was accepted.
      av_packet_unref(packet_);
      // A damaged packet is skipped; the decoder goes on with the next.
      if (sent < 0 && sent != AVERROR(EAGAIN)) continue;
      return true;
    }
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int stream_ = -1;
  bool draining_ = false;
  int64_t firstTimestamp_ = 0;
  ClipInfo info_;
  // What the scaler was made for.
  struct Conversion {
    int width = 0, height = 0, format = -1, matrix = 0;
    bool fullRange = false;
    bool operator==(const Conversion&) const = default;
  } conversion_;
  PictureOrientation orientation_;
  Picture coded_;  // the picture as stored, before it is turned for display
};

}  // namespace

std::unique_ptr<VideoDecoder> openVideoDecoder(const std::string& path, std::string& why) {
  auto decoder = std::make_unique<FfmpegVideoDecoder>();
  // Returning here destroys the half-opened decoder and with it whatever it had acquired.
  if (!decoder->open(path, why)) return nullptr;
  return decoder;
}

bool videoFilesSupported() { return true; }
