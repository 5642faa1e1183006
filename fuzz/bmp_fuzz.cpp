// The BMP reader on any file: a refused file leaves the target Image untouched, and a picture
// it accepts is saved and read back pixel for pixel.
#include "fuzz/fuzz_support.h"
#include "platform/draw.h"

namespace {
fuzz::Sandbox* sandbox = nullptr;
constexpr uint32_t kBefore = 0x12345678;

void loadInto(int width, int height, const std::string& path) {
  Image* target = createImage(width, height, kBefore);
  Image* before = copyImage(target);
  if (!target || !before) fuzz::fail("cannot make the target");
  if (!loadBmp(target, path)) {
    fuzz::check(fuzz::samePixels(target, before), "a refused bitmap changed the target");
  } else {
    const std::string again = sandbox->path("again.bmp");
    fuzz::check(saveBmp(target, again), "cannot save the loaded picture");
    Image* back = createImage(width, height, 0);
    fuzz::check(back && loadBmp(back, again), "cannot read back the saved picture");
    fuzz::check(fuzz::samePixels(target, back), "the saved picture reads back differently");
    destroyImage(back);
  }
  destroyImage(before);
  destroyImage(target);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!sandbox) sandbox = new fuzz::Sandbox;
  sandbox->clear();
  sandbox->write("in.bmp", std::string_view(reinterpret_cast<const char*>(data), size));
  // Larger than the seeds, and smaller: both the whole picture and a clipped part are read.
  loadInto(64, 48, sandbox->path("in.bmp"));
  loadInto(3, 2, sandbox->path("in.bmp"));
  return 0;
}
