#pragma once
#include <cstddef>
#include <vector>

// Checks made on a picture's bytes before the decoder sees them. The decoder trusts sizes
// the file states: a PNG chunk longer than the file makes it reserve memory for that length
// before it finds the data missing, an empty IDAT chunk makes it copy from no buffer at all,
// and a bitmap's pixel rows missing from the file read as black, so a few bytes could stand
// for a picture of many megabytes.

// False for a PNG whose chunks run past the end of the file before IEND (the decoder
// fails on such a file anyway). True for anything that is not a PNG.
bool pngChunksSound(const unsigned char* bytes, size_t size);
// False for a BMP whose stated rows are not all in the file. True for anything else.
bool bmpRowsPresent(const unsigned char* bytes, size_t size);
// The PNG with its empty IDAT chunks left out, in `out`; false when it has none (or is not
// a PNG), and `out` is then left empty.
bool withoutEmptyPngData(const unsigned char* bytes, size_t size, std::vector<unsigned char>& out);
