#pragma once
#include <cstddef>
#include <vector>

// Checks made on a PNG's bytes before the decoder sees them. The decoder trusts a chunk's
// stated length: one longer than the file makes it reserve memory for that length before it
// finds the data missing, and an empty IDAT chunk makes it copy from no buffer at all.

// False for a PNG whose chunks run past the end of the file before IEND (the decoder
// fails on such a file anyway). True for anything that is not a PNG.
bool pngChunksSound(const unsigned char* bytes, size_t size);
// The PNG with its empty IDAT chunks left out, in `out`; false when it has none (or is not
// a PNG), and `out` is then left empty.
bool withoutEmptyPngData(const unsigned char* bytes, size_t size, std::vector<unsigned char>& out);
