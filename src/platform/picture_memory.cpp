#include "platform/picture_memory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepFreedPicturesForReuse() {
#if defined(__GLIBC__)
  // Blocks up to 32 MB (a cell of 8 million pixels) come from the heap and go back to it;
  // only more than 64 MB free at its top is handed back, so a project that shrinks still
  // returns its memory.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}
