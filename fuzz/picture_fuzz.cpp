// The picture decoder (PNG, JPEG, BMP content) that cells and skin parts go through: any
// bytes give no Image or one of an acceptable size, and a decoded picture encoded as PNG
// decodes to the same pixels.
#include "fuzz/fuzz_support.h"
#include "platform/draw.h"
#include "storage/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PictureFileInfo info;
  Image* image = decodePicture(data, size, &info);
  if (!image) return 0;
  fuzz::check(imageSizeAcceptable(image->width, image->height), "a decoded picture is beyond the size limit");
  // Re-encoding big pictures costs the fuzzer more than it finds.
  if (int64_t(image->width) * image->height <= 1 << 16) {
    std::vector<unsigned char> png;
    fuzz::check(encodePng(image, png), "cannot encode a decoded picture");
    PictureFileInfo again;
    Image* back = decodePicture(png.data(), png.size(), &again);
    fuzz::check(back && again.rgba8Png, "an encoded picture does not decode as an RGBA PNG");
    fuzz::check(fuzz::samePixels(image, back), "an encoded picture decodes to other pixels");
    destroyImage(back);
  }
  destroyImage(image);
  return 0;
}
