#!/usr/bin/env bash
# Runs a Windows program under Wine in a private, headless prefix:
#   wine-run.sh PREFIX PROGRAM [ARGS...]   run PROGRAM in PREFIX
#   wine-run.sh PREFIX                     only make sure PREFIX exists
# The prefix is created once, under a lock, so parallel test runs never race
# to create it. The program's exit code is passed through.
set -uo pipefail

prefix="$(realpath -m "${1:?usage: wine-run.sh PREFIX [PROGRAM ARGS...]}")"
shift

export WINEPREFIX="$prefix"
export WINEDEBUG="${GLIMMERLATH_WINEDEBUG:--all}"
export WINEARCH=win64

wine="$(command -v wine || true)"
[ -n "$wine" ] || { echo "wine-run.sh: wine is not installed" >&2; exit 127; }

ready="$prefix/.glimmerlath-ready"

if [ ! -e "$ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -e "$ready" ]; then
        rm -rf "$prefix"
        # No Mono or Gecko installers, no desktop menu entries.
        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" "$wine" wineboot --init </dev/null >/dev/null 2>&1
        wineserver -w
        [ -f "$prefix/system.reg" ] || { echo "wine-run.sh: could not create the Wine prefix $prefix" >&2; exit 1; }
        # Xvfb runs no window manager: unmanaged windows close at once instead of
        # Wine waiting for a manager's answer each time a top-level window goes.
        "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
        wineserver -w
        touch "$ready"
    fi
    exec 9>&-
fi

[ $# -gt 0 ] || exit 0

# A crashing program ends with Wine's report of the fault instead of waiting in
# the crash debugger (GLIMMERLATH_WINE_DEBUGGER=1 keeps the debugger).
if [ "${GLIMMERLATH_WINE_DEBUGGER:-0}" != 1 ]; then
    export WINEDLLOVERRIDES="winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
fi

# Wine's own service processes, started by the first program, inherit its
# output and outlive it; a caller that reads to the end of the output (ctest,
# execute_process) would wait for them. So the program writes to files that
# are copied out once it has ended.
output="$(mktemp)"
errors="$(mktemp)"
pid=""

finish()
{
    cat "$output"
    cat "$errors" >&2
    rm -f "$output" "$errors"
}

trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; finish; exit 143' TERM INT

run()
{
    "$wine" "$@" </dev/null >"$output" 2>"$errors" &
    pid=$!
    wait "$pid"
    status=$?
    pid=""
}

run "$@"

# Every program run here writes something. A failure with no output at all is
# Wine not getting the program started (seen now and then on a loaded machine):
# start it once more, and say so.
if [ $status -ne 0 ] && [ ! -s "$output" ] && [ ! -s "$errors" ]; then
    first=$status
    run "$@"
    echo "wine-run.sh: $1 ended with $first before writing anything; started again" >>"$errors"
fi

finish
exit $status
