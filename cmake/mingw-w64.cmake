# Cross-build for 64-bit Windows with Debian's mingw-w64 (the -posix variant, which has
# std::thread and std::mutex). Tests run through wine as the emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ROTOPIX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ROTOPIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ROTOPIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ROTOPIX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ROTOPIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A static runtime: the exe then needs only the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(ROTOPIX_WINE NAMES wine wine64)
if(ROTOPIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ROTOPIX_WINE})
endif()

# stb is header-only and the same for every target; Debian keeps it outside the mingw root.
set(STB_INCLUDE_DIR /usr/include/stb CACHE PATH "stb headers")
