# Sourced by the test scripts: a private headless X display for the run.
#   start_private_display FIRST LAST
# starts Xvfb on the first free display number in FIRST..LAST unless DISPLAY is
# set, exports DISPLAY and sets xvfb_pid (empty when none was started).

start_private_display()
{
    xvfb_pid=""
    [ -z "${DISPLAY:-}" ] || return 0

    local n
    for n in $(seq "$1" "$2"); do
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
    local atom
    for atom in WM_STATE WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE \
                _NET_WM_PING _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
        xprop -root -f "$atom" 32c -set "$atom" 0 && xprop -root -remove "$atom"
    done
    return 0
}
