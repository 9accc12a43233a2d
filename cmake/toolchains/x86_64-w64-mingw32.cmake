# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model),
# tests run under Wine. Configure with
#   cmake -S . -B build-windows -G Ninja \
#         --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake \
#         -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5
# (the find-root settings below hide the host's packages, JUCE's config among them).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GLIMMERLATH_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${GLIMMERLATH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLIMMERLATH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${GLIMMERLATH_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${GLIMMERLATH_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       ${GLIMMERLATH_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${GLIMMERLATH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every binary carries its C and C++ run time, so a DLL or test program
# imports system libraries only and runs under a bare Wine prefix.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine through a wrapper that keeps one private,
# headless prefix inside the build tree.
get_filename_component(GLIMMERLATH_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../../tools/windows/wine-run.sh" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${GLIMMERLATH_WINE_RUN};${CMAKE_BINARY_DIR}/wineprefix")
