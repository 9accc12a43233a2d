#!/usr/bin/env bash
# Builds and runs every test: the full suite, the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets over the
# saved-state readers for a bounded time, and the Windows suite (cross-built,
# run under Wine) beside them. Works alone on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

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

# Editor tests need a display: start a private Xvfb unless one is given.
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        break
    done
    for _ in $(seq 1 50); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    # No window manager runs here: intern the atoms JUCE's windows expect from
    # one. JUCE looks them up without creating them, and on a fresh server a
    # missing one is a fatal X error.
    for atom in WM_STATE WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE \
                _NET_WM_PING _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
        xprop -root -f "$atom" 32c -set "$atom" 0 && xprop -root -remove "$atom"
    done
fi

status=0
ctest --test-dir build --output-on-failure -j"$jobs" || status=1

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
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
