#!/usr/bin/env bash
# Instruction counts per block of the two processing comparisons, under callgrind:
#   host layer: VSTPluginInstance::processBlock against the engine's processReplacing
#               called directly on the same buffers (32, 64, 512 samples, stereo);
#   adapter:    AdapterAudioProcessor::processBlock against the engine instance's
#               processBlock (64, 512 samples).
# Counts do not depend on the machine's load, so they are the figures to compare
# against the 5% targets; the timed programs print the same overheads in time.
#
# Usage: bench/measure-overhead.sh [build-dir] [blocks]
#   build-dir  a configured build with the two benchmark programs built
#              (ninja -C <dir> glimmerlath_processing_bench adapter_benchmark);
#              default: build-perf, else build. A Release build gives the figures
#              that count.
#   blocks     counted blocks per figure (default 2000), after a warm-up.
# Needs valgrind (tools/packages.sh lists it).

set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-}"
blocks="${2:-2000}"

if [ -z "$build" ]; then
    build="$root/build-perf"
    [ -d "$build" ] || build="$root/build"
fi

processing="$build/bench/glimmerlath_processing_bench"
adapter="$build/bench/adapter_benchmark"

command -v valgrind > /dev/null || { echo "valgrind is not installed" >&2; exit 1; }

for program in "$processing" "$adapter"; do
    [ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions per block inside one measured function: program, function, variant, size.
count()
{
    local program="$1" function="$2" variant="$3" size="$4"
    local out="$work/callgrind.out"

    if ! valgrind --tool=callgrind --collect-atstart=no \
            --toggle-collect="glimmerlath::bench::${function}(*" \
            --callgrind-out-file="$out" \
            "$program" --blocks="$blocks" --size="$size" --variant="$variant" > "$work/log" 2>&1; then
        echo "callgrind run failed: $(basename "$program") --variant=$variant --size=$size" >&2
        cat "$work/log" >&2
        exit 1
    fi

    local total
    total="$(awk '/^(summary|totals):/ { print $2; exit }' "$out")"
    [ -n "$total" ] && [ "$total" -gt 0 ] || { echo "no instructions counted in $function" >&2; exit 1; }
    echo $(( (total + blocks / 2) / blocks ))
}

# One line: label, size, measured and reference counts, overhead in percent.
report()
{
    awk -v label="$1" -v size="$2" -v measured="$3" -v reference="$4" 'BEGIN {
        printf "%-22s %5d samples: %10d against %10d instructions per block, overhead %+.1f%%\n",
               label, size, measured, reference, 100.0 * (measured / reference - 1.0)
    }'
}

echo "Instructions per block ($blocks blocks each, $(basename "$build"))"

for size in 32 64 512; do
    instance="$(count "$processing" blockThroughInstance instance "$size")"
    direct="$(count "$processing" blockDirect direct "$size")"
    events="$(count "$processing" blockDirectWithEvents direct-events "$size")"
    report "host layer" "$size" "$instance" "$direct"
    report "  of it the event list" "$size" "$events" "$direct"
done

for size in 64 512; do
    through="$(count "$adapter" blockThroughAdapter adapter "$size")"
    engine="$(count "$adapter" blockThroughEngineInstance engine "$size")"
    report "adapter" "$size" "$through" "$engine"
done
