#pragma once
#include <string>
#include <vector>

#include "platform/image.h"

// The frames of an animated GIF as they are shown: each one composed over what the frames
// before it left (their disposal applied), at the GIF's screen size. Transparent pixels are
// the blank pixel. False with `why` (naming the file) for a file that is not a readable GIF,
// holds no frames or passes the document limits; `frames` is then empty.
bool decodeGifFrames(const std::string& path, std::vector<Image*>& frames, std::string& why);
// The same for a GIF's bytes; messages name `name`.
bool decodeGifBytes(const unsigned char* bytes, size_t size, const std::string& name, std::vector<Image*>& frames,
                    std::string& why);
