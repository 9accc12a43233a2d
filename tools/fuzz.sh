#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own build directory, and runs each for a
# bounded time, several at once. Exits non-zero on any finding.
#
#   tools/fuzz.sh [seconds per target]     (default 30; or GLIMMERLATH_FUZZ_SECONDS)
#
# GLIMMERLATH_FUZZ_BUILD_DIR  build directory (default <repo>/build-fuzz)
# GLIMMERLATH_FUZZ_JOBS       build jobs (default: all cores)
# Findings (crash-*, leak-*, timeout-*) and the logs stay in <build>/fuzz-runs/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GLIMMERLATH_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-${GLIMMERLATH_FUZZ_SECONDS:-30}}"
jobs="${GLIMMERLATH_FUZZ_JOBS:-$(nproc)}"
targets=(fuzz_fx_images fuzz_adapter_state fuzz_controls_chunk)

case "$seconds" in
    ''|*[!0-9]*) echo "fuzz.sh: seconds must be a whole number" >&2; exit 2 ;;
esac

started=$(date +%s)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DGLIMMERLATH_FUZZ=ON -DGLIMMERLATH_SANITIZE=OFF -DGLIMMERLATH_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target glimmerlath_fuzzers -j "$jobs"

built=$(date +%s)
echo "fuzz.sh: built in $((built - started)) s"

runs="$build/fuzz-runs"
rm -rf "$runs"
mkdir -p "$runs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Each target writes its seeds (images from the real writers) first, then fuzzes
# from them; a target gets two cores' worth of the time: itself and the engine's.
pids=()
for target in "${targets[@]}"; do
    (
        set +e
        corpus="$runs/$target/corpus"
        mkdir -p "$corpus" "$runs/$target/findings"
        GLIMMERLATH_FUZZ_WRITE_SEEDS="$corpus" "$build/fuzz/$target" -runs=0 \
            >"$runs/$target/seeds.log" 2>&1 || { echo "fuzz.sh: $target could not write its seeds"; exit 1; }
        cd "$runs/$target/findings"
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -max_len=4096 -print_final_stats=1 "$corpus" >"$runs/$target/fuzz.log" 2>&1
        status=$?
        if [ $status -ne 0 ] || ls "$runs/$target/findings" | grep -q .; then
            echo "fuzz.sh: $target found a fault (exit $status); see $runs/$target/"
            tail -n 60 "$runs/$target/fuzz.log"
            exit 1
        fi
        echo "fuzz.sh: $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$target/fuzz.log" | grep -o '[0-9]*$') inputs, no finding"
    ) &
    pids+=($!)
done

failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done

echo "fuzz.sh: done in $(( $(date +%s) - started )) s"
exit $failed
