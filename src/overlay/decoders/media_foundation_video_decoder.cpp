// Clip decoding on Windows with Media Foundation's source reader: one reader hands out the
// stream's samples once, for their timestamps; a second decodes them to NV12, converted here
// with the clip's own colour matrix and range as the Linux build converts them (32-bit RGB
// from the system only where a decoder gives no NV12).
#include <initguid.h>  // defines the GUIDs used here in this file (selectany), so no import library needs them
#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "overlay/clip_file_tags.h"
#include "overlay/picture_orientation.h"
#include "overlay/video_decoder.h"
#include "overlay/yuv_colours.h"

namespace {

constexpr int kMaxClipSide = 8192;
constexpr DWORD kVideo = DWORD(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
// MF_MT_VIDEO_ROTATION, which the headers declare only for newer Windows versions.
constexpr GUID kVideoRotation = {0xc380465d, 0x2271, 0x428c, {0x9b, 0x83, 0xec, 0xea, 0x3b, 0x4a, 0x85, 0xc1}};

std::string hresultText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

template <typename T>
void release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Media Foundation's objects are COM objects: every thread that calls them joins the
// multithreaded apartment first (the decoder runs on a thread of its own).
void joinApartment() {
  thread_local struct Apartment {
    bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    ~Apartment() {
      if (joined) CoUninitialize();
    }
  } apartment;
  (void)apartment;
}

std::wstring widePath(const std::string& path) {
  const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(size_t(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), n);
  return wide;
}

class MediaFoundationVideoDecoder final : public VideoDecoder {
 public:
  ~MediaFoundationVideoDecoder() override {
    release(sample_);
    release(reader_);
    if (started_) MFShutdown();
  }

  bool open(const std::string& path, std::string& why) {
    joinApartment();
    const std::wstring wide = widePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      why = "No such file";
      return false;
    }
    if (FAILED(MFStartup(MF_VERSION, MFSTARTUP_LITE))) {
      why = "Media Foundation is not available on this system";
      return false;
    }
    started_ = true;
    if (!readSamples(wide, why)) return false;
    // What the system's decoder leaves unsaid, the file may say itself.
    std::ifstream file(std::filesystem::path(wide), std::ios::binary);
    fileTags_ = readClipFileTags(file);
    return openDecoding(wide, why) && seek(INT64_MIN);
  }

  const ClipInfo& info() const override { return info_; }

  bool seek(int64_t timestamp) override {
    joinApartment();
    release(sample_);
    PROPVARIANT position;
    PropVariantInit(&position);
    position.vt = VT_I8;
    // Position 0 is the start whatever the first sample's time: some sources count sample times
    // from before an edit list's start and positions from after it.
    position.hVal.QuadPart = timestamp == INT64_MIN || timestamp <= firstTimestamp_ ? 0 : timestamp;
    return SUCCEEDED(reader_->SetCurrentPosition(GUID{}, position));
  }

  bool nextFrame(int64_t& pts) override {
    joinApartment();
    release(sample_);
    for (int gaps = 0; gaps < 1000; ++gaps) {
      DWORD stream = 0, flags = 0;
      LONGLONG time = 0;
      IMFSample* sample = nullptr;
      if (FAILED(reader_->ReadSample(kVideo, 0, &stream, &flags, &time, &sample))) return false;
      if (flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR)) {
        release(sample);
        return false;
      }
      if (!sample) continue;  // a gap in the stream: no picture
      sample_ = sample;
      pts = time;
      return true;
    }
    return false;
  }

  bool convertFrame(Picture& into) override {
    if (!sample_) return false;
    IMFMediaBuffer* buffer = nullptr;
    if (FAILED(sample_->ConvertToContiguousBuffer(&buffer))) return false;
    bool ok = false;
    Picture& stored = orientation_.upright() ? into : coded_;
    stored.width = codedWidth_;
    stored.height = codedHeight_;
    stored.pixels.resize(size_t(stored.width) * size_t(stored.height));
    if (nv12_) {
      BYTE* data = nullptr;
      DWORD length = 0;
      if (SUCCEEDED(buffer->Lock(&data, nullptr, &length))) {
        ok = convertNv12(stored, data, length);
        buffer->Unlock();
      }
      release(buffer);
      if (ok && !orientation_.upright()) orientPicture(coded_, orientation_, into);
      return ok;
    }
    IMF2DBuffer* rows = nullptr;
    BYTE* first = nullptr;
    LONG pitch = 0;
    if (SUCCEEDED(buffer->QueryInterface(IID_IMF2DBuffer, reinterpret_cast<void**>(&rows))) &&
        SUCCEEDED(rows->Lock2D(&first, &pitch))) {
      ok = copyRows(stored, first, pitch, SIZE_MAX);
      rows->Unlock2D();
    } else {
      BYTE* data = nullptr;
      DWORD length = 0;
      if (SUCCEEDED(buffer->Lock(&data, nullptr, &length))) {
        // A plain buffer keeps the stream's own row order: bottom-up when its stride is negative.
        const BYTE* top = stride_ < 0 ? data + size_t(-stride_) * size_t(codedHeight_ - 1) : data;
        ok = copyRows(stored, top, stride_, length);
        buffer->Unlock();
      }
    }
    release(rows);
    release(buffer);
    if (ok && !orientation_.upright()) orientPicture(coded_, orientation_, into);
    return ok;
  }

 private:
  bool copyRows(Picture& into, const BYTE* top, LONG pitch, size_t length) {
    const size_t rowBytes = size_t(into.width) * 4;
    const size_t span = size_t(pitch < 0 ? -pitch : pitch);
    if (span < rowBytes || (length != SIZE_MAX && span * size_t(into.height - 1) + rowBytes > length)) return false;
    for (int y = 0; y < into.height; ++y) {
      uint32_t* row = into.pixels.data() + size_t(y) * size_t(into.width);
      std::memcpy(row, top + intptr_t(y) * pitch, rowBytes);
      // The fourth byte of RGB32 is not alpha; the reference is opaque.
      for (int x = 0; x < into.width; ++x) row[x] |= 0xFF000000u;
    }
    return true;
  }

  // NV12: a plane of luma rows, then one of interleaved chroma pairs for every two rows.
  // Decoders may pad the planes to whole macroblocks; the buffer's length tells how far.
  bool convertNv12(Picture& into, const BYTE* data, size_t length) {
    const size_t pitch = size_t(stride_ > 0 ? stride_ : into.width);
    if (pitch < size_t(into.width)) return false;
    const size_t planeRows = length * 2 / (3 * pitch);
    if (planeRows < size_t(into.height) || planeRows * pitch + (planeRows / 2) * pitch > length) return false;
    const BYTE* chroma = data + planeRows * pitch;
    const YuvFactors factors = yuvFactorsFor(colours_);
    for (int y = 0; y < into.height; ++y) {
      const BYTE* luma = data + size_t(y) * pitch;
      const BYTE* pair = chroma + size_t(y / 2) * pitch;
      uint32_t* row = into.pixels.data() + size_t(y) * size_t(into.width);
      for (int x = 0; x < into.width; ++x) row[x] = yuvToRgb(factors, luma[x], pair[x & ~1], pair[(x & ~1) + 1]);
    }
    return true;
  }

  // The stream's samples, for the frame index (undecoded where the system's source gives them so).
  bool readSamples(const std::wstring& path, std::string& why) {
    IMFSourceReader* reader = nullptr;
    HRESULT hr = MFCreateSourceReaderFromURL(path.c_str(), nullptr, &reader);
    if (FAILED(hr)) {
      why = "Not a video file (" + hresultText(hr) + ")";
      return false;
    }
    bool ok = false;
    reader->SetStreamSelection(DWORD(MF_SOURCE_READER_ALL_STREAMS), FALSE);
    if (FAILED(reader->SetStreamSelection(kVideo, TRUE))) {
      why = "The file holds no video, only sound or data";
    } else {
      for (;;) {
        DWORD stream = 0, flags = 0;
        LONGLONG time = 0;
        IMFSample* sample = nullptr;
        hr = reader->ReadSample(kVideo, 0, &stream, &flags, &time, &sample);
        if (FAILED(hr) || (flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR))) {
          release(sample);
          break;
        }
        if (!sample) continue;
        PacketStamp stamp;
        stamp.pts = time;
        UINT64 decodeTime = 0;
        stamp.dts = SUCCEEDED(sample->GetUINT64(MFSampleExtension_DecodeTimestamp, &decodeTime)) ? INT64(decodeTime)
                                                                                                 : INT64_MIN;
        stamp.key = MFGetAttributeUINT32(sample, MFSampleExtension_CleanPoint, 0) != 0;
        info_.packets.push_back(stamp);
        release(sample);
      }
      ok = !info_.packets.empty();
      if (!ok) why = FAILED(hr) ? "Cannot read the file (" + hresultText(hr) + ")" : "The video stream holds no frames";
    }
    release(reader);
    if (!ok) return false;
    firstTimestamp_ = INT64_MAX;
    for (const PacketStamp& p : info_.packets) firstTimestamp_ = std::min<int64_t>(firstTimestamp_, p.pts);
    info_.timeBaseNum = 1;
    info_.timeBaseDen = 10000000;  // Media Foundation's times are in 100 ns units
    return true;
  }

  bool openDecoding(const std::wstring& path, std::string& why) {
    IMFAttributes* attributes = nullptr;
    IMFMediaType* wanted = nullptr;
    IMFMediaType* given = nullptr;
    HRESULT hr = MFCreateAttributes(&attributes, 1);
    if (SUCCEEDED(hr)) hr = attributes->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE);
    if (SUCCEEDED(hr)) hr = MFCreateSourceReaderFromURL(path.c_str(), attributes, &reader_);
    if (SUCCEEDED(hr)) {
      reader_->SetStreamSelection(DWORD(MF_SOURCE_READER_ALL_STREAMS), FALSE);
      hr = reader_->SetStreamSelection(kVideo, TRUE);
    }
    if (SUCCEEDED(hr)) hr = MFCreateMediaType(&wanted);
    if (SUCCEEDED(hr)) hr = wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    // NV12, the decoders' own output, converted in convertNv12 with the clip's colours; the
    // system's conversion to RGB picks a matrix of its own.
    if (SUCCEEDED(hr)) hr = wanted->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_NV12);
    if (SUCCEEDED(hr)) hr = reader_->SetCurrentMediaType(kVideo, nullptr, wanted);
    nv12_ = SUCCEEDED(hr);
    if (hr == MF_E_TOPO_CODEC_NOT_FOUND || hr == MF_E_INVALIDMEDIATYPE) {
      hr = wanted->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_RGB32);
      if (SUCCEEDED(hr)) hr = reader_->SetCurrentMediaType(kVideo, nullptr, wanted);
    }
    if (SUCCEEDED(hr)) hr = reader_->GetCurrentMediaType(kVideo, &given);
    if (SUCCEEDED(hr)) readColoursAndTurn(given);
    UINT32 width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = MFGetAttributeSize(given, MF_MT_FRAME_SIZE, &width, &height);
    if (SUCCEEDED(hr)) stride_ = LONG(MFGetAttributeUINT32(given, MF_MT_DEFAULT_STRIDE, UINT32(width * (nv12_ ? 1 : 4))));
    // The picture shown, where the decoder pads its frames to whole macroblocks.
    MFVideoArea aperture{};
    if (SUCCEEDED(hr) && SUCCEEDED(given->GetBlob(MF_MT_MINIMUM_DISPLAY_APERTURE, reinterpret_cast<UINT8*>(&aperture),
                                                  sizeof aperture, nullptr)) &&
        aperture.Area.cx > 0 && aperture.Area.cy > 0 && UINT32(aperture.Area.cx) <= width &&
        UINT32(aperture.Area.cy) <= height) {
      width = UINT32(aperture.Area.cx);
      height = UINT32(aperture.Area.cy);
    }
    release(given);
    release(wanted);
    release(attributes);
    if (FAILED(hr)) {
      why = "Cannot decode this video's format (" + hresultText(hr) + ")";
      return false;
    }
    if (width == 0 || height == 0 || width > UINT32(kMaxClipSide) || height > UINT32(kMaxClipSide)) {
      why = "The picture size " + std::to_string(width) + " x " + std::to_string(height) + " is not usable (at most " +
            std::to_string(kMaxClipSide) + " a side)";
      return false;
    }
    codedWidth_ = int32_t(width);
    codedHeight_ = int32_t(height);
    info_.width = orientation_.turnsSideways() ? codedHeight_ : codedWidth_;
    info_.height = orientation_.turnsSideways() ? codedWidth_ : codedHeight_;
    return true;
  }

  // The colour matrix and range the stream says it uses (the decoded type, else the stream's
  // own, else the file's boxes), BT.601 limited when none says, as ffmpeg takes such clips;
  // and its rotation.
  void readColoursAndTurn(IMFMediaType* given) {
    IMFMediaType* native = nullptr;
    if (FAILED(reader_->GetNativeMediaType(kVideo, 0, &native))) native = nullptr;
    auto attribute = [&](REFGUID key) {
      UINT32 value = 0;
      if (SUCCEEDED(given->GetUINT32(key, &value)) && value != 0) return value;
      if (native && SUCCEEDED(native->GetUINT32(key, &value))) return value;
      return UINT32(0);
    };
    switch (attribute(MF_MT_YUV_MATRIX)) {
      case MFVideoTransferMatrix_BT709: colours_.matrix = YuvMatrix::Bt709; break;
      case MFVideoTransferMatrix_BT601: colours_.matrix = YuvMatrix::Bt601; break;
      case MFVideoTransferMatrix_SMPTE240M: colours_.matrix = YuvMatrix::Smpte240m; break;
      case MFVideoTransferMatrix_BT2020_10:
      case MFVideoTransferMatrix_BT2020_12: colours_.matrix = YuvMatrix::Bt2020; break;
      default: colours_.matrix = fileTags_.haveColours ? fileTags_.colours.matrix : YuvMatrix::Bt601; break;
    }
    switch (attribute(MF_MT_VIDEO_NOMINAL_RANGE)) {
      case MFNominalRange_0_255: colours_.fullRange = true; break;
      case MFNominalRange_16_235: colours_.fullRange = false; break;
      default: colours_.fullRange = fileTags_.haveRange && fileTags_.colours.fullRange; break;
    }
    // Media Foundation gives the turn that shows the picture upright, clockwise.
    const UINT32 degrees = attribute(kVideoRotation);
    orientation_ = degrees != 0 ? orientationTurnedClockwise(int(degrees)) : fileTags_.orientation;
    release(native);
  }

  IMFSourceReader* reader_ = nullptr;
  IMFSample* sample_ = nullptr;
  LONG stride_ = 0;
  bool started_ = false, nv12_ = false;
  int32_t codedWidth_ = 0, codedHeight_ = 0;  // the picture as decoded, before it is turned
  YuvColours colours_;
  ClipFileTags fileTags_;
  PictureOrientation orientation_;
  Picture coded_;
  int64_t firstTimestamp_ = 0;
  ClipInfo info_;
};

}  // namespace

std::unique_ptr<VideoDecoder> openVideoDecoder(const std::string& path, std::string& why) {
  auto decoder = std::make_unique<MediaFoundationVideoDecoder>();
  if (!decoder->open(path, why)) return nullptr;
  return decoder;
}

bool videoFilesSupported() { return true; }
