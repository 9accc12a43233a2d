#!/usr/bin/env bash
# Builds and runs every test: the full suite, the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets over the
# saved-state readers for a bounded time, and the Windows suite (cross-built,
# run under Wine) beside them. Works alone on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
source tools/display.sh

install_missing_packages

xvfb_pid=""
windows_pid=""
windows_log="$(mktemp)"
fuzz_pid=""
fuzz_log="$(mktemp)"
cleanup()
{
    [ -n "$windows_pid" ] && kill "$windows_pid" 2>/dev/null || true
    [ -n "$fuzz_pid" ] && kill "$fuzz_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$windows_log" "$fuzz_log"
}
trap cleanup EXIT

# The Windows suite runs beside the Linux one, with its own display and log.
GLIMMERLATH_WINDOWS_JOBS=3 bash tools/windows/test.sh >"$windows_log" 2>&1 &
windows_pid=$!

jobs="$(nproc)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLIMMERLATH_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"

# The fuzz build (clang) and its bounded runs go on beside the test runs.
GLIMMERLATH_FUZZ_JOBS=4 bash tools/fuzz.sh 20 >"$fuzz_log" 2>&1 &
fuzz_pid=$!

# Editor tests need a display: a private Xvfb unless one is given.
start_private_display 90 140

status=0
ctest --test-dir build --output-on-failure -j"$jobs" || status=1

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Mesa's software renderer (third-party editors draw with GL) draws on threads of its own,
# which LeakSanitizer's scan at exit crashes on, on some machines: draw on the calling thread.
export LP_NUM_THREADS=0
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit || status=1

echo "=== Fuzz targets over the saved-state readers ==="
fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
fuzz_pid=""
cat "$fuzz_log"
[ "$fuzz_status" -eq 0 ] || status=1

echo "=== Windows suite (MinGW-w64 build, run under Wine) ==="
windows_status=0
wait "$windows_pid" || windows_status=$?
windows_pid=""
cat "$windows_log"
[ "$windows_status" -eq 0 ] || status=1

exit $status
