#pragma once
#include <utility>
#include "platform/desktop.h"
#include "platform/image.h"

// The picture the program shows of another window, with its pixels in two buffers a desktop
// back-end can copy into where they lie: the one shown, and the spare the next copy lands in.
// A copy that differs from the shown picture is swapped in as the server left it; readers
// draw it through the picture mapping (picture_pixels.h). The Image record stays the same,
// only its pixels move.
// The back-end writes only into the spare, and only within its capture call, so whatever
// reads the shown picture between calls never sees a copy in progress. The buffers live as
// long as this object, whoever made them.
class SharedPicture {
 public:
  SharedPicture() = default;
  virtual ~SharedPicture() = default;
  SharedPicture(const SharedPicture&) = delete;
  SharedPicture& operator=(const SharedPicture&) = delete;

  Image& shown() { return shown_; }
  const Image& shown() const { return shown_; }
  Image& spare() { return spare_; }
  void swapBuffers() { std::swap(shown_.pixels, spare_.pixels); }

 protected:
  // Both the same size; pixels set by whoever made them.
  Image shown_, spare_;
};

// Two heap buffers, for back-ends that only copy into memory of their own choosing.
class HeapSharedPicture final : public SharedPicture {
 public:
  // Gives nullptr when the size is not acceptable or memory is short; the shown picture is
  // filled with `fill`.
  static std::unique_ptr<HeapSharedPicture> make(int width, int height, uint32_t fill);
  ~HeapSharedPicture() override;

 private:
  HeapSharedPicture() = default;
};

// The copy of the first width x height pixels in the spare buffer, taken as a capture: when a
// pixel of it differs from the shown picture, the rest of the picture is kept and the buffers
// swap. Gives whether one did. Only reads until a row differs; never writes the copy itself.
bool showChangedCopy(SharedPicture& picture, int width, int height);
