#pragma once
// ROTOPIX_ASAN is defined in a build with AddressSanitizer (gcc and clang say so differently),
// where freed memory waits in the sanitizer's quarantine: memory tests read its own count.
#if defined(__SANITIZE_ADDRESS__)
#define ROTOPIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROTOPIX_ASAN 1
#endif
#endif
#ifdef ROTOPIX_ASAN
#include <cstddef>
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
