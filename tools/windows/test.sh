#!/usr/bin/env bash
# The Windows suite: cross-builds everything that builds for Windows with
# MinGW-w64 into build-windows/ and runs its tests under Wine through ctest,
# headless under Xvfb. Works alone on a fresh machine; tools/test.sh calls it.
#   GLIMMERLATH_WINDOWS_BUILD_DIR  build tree (default build-windows)
#   GLIMMERLATH_WINDOWS_JOBS       parallel jobs (default 4: the Linux build
#                                  usually runs at the same time)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/packages.sh
source tools/display.sh

install_missing_packages

build="$(realpath -m "${GLIMMERLATH_WINDOWS_BUILD_DIR:-build-windows}")"
jobs="${GLIMMERLATH_WINDOWS_JOBS:-4}"
prefix="$build/wineprefix"
juce_config="$(dpkg -L juce-modules-source | grep '/JUCEConfig\.cmake$' | head -1)"
[ -n "$juce_config" ] || { echo "JUCE's CMake package is missing" >&2; exit 1; }

mkdir -p "$build"

xvfb_pid=""
cleanup()
{
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Windows programs that open windows need a display: a private Xvfb unless one
# is given. Set before anything runs under Wine: every program of the run must
# see the same display as the Wine server's desktop.
start_private_display 141 199

# The Wine prefix takes a while to create and is not needed before the first
# test program links: make it meanwhile. The image libraries are needed by the
# configure step, which builds them once per build tree.
tools/windows/wine-run.sh "$prefix" &
prefix_pid=$!

GLIMMERLATH_JOBS="$jobs" tools/windows/build-image-libs.sh "$build/image-libs"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      --toolchain "$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
      -DJUCE_DIR="$(dirname "$juce_config")" \
      -DGLIMMERLATH_IMAGE_LIBS_DIR="$build/image-libs"
cmake --build "$build" -j"$jobs"

# tools/setup.sh builds only.
if [ "${GLIMMERLATH_WINDOWS_BUILD_ONLY:-0}" = 1 ]; then
    wait "$prefix_pid"
    exit 0
fi

wait "$prefix_pid"

# One Wine server for the whole run, its services started before the first
# test: no test pays for their start, and none races a server going down.
WINEPREFIX="$prefix" wineserver -w || true
WINEPREFIX="$prefix" wineserver -p </dev/null >/dev/null 2>&1
tools/windows/wine-run.sh "$prefix" wineboot >/dev/null 2>&1 || true

ctest --test-dir "$build" --output-on-failure -j"$jobs"
