#pragma once
#include <cstddef>
#include <functional>

// Where a file's bytes go as they are made (a staged file, a buffer in memory). False when
// they could not be taken; the writer then stops.
using ByteSink = std::function<bool(const void* bytes, size_t size)>;

// Writes one whole file into a sink, in as many pieces as it likes; false when it could not.
using ByteWriter = std::function<bool(const ByteSink& sink)>;
