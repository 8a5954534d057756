#!/bin/sh
# Runs one command inside an Xvfb server of its own and returns its exit status.
#
# Xvfb picks the display number itself (-displayfd): it takes the first number
# whose lock file it can create, and writes that number to us once it accepts
# connections. Two of these started at the same moment therefore never share a
# display, unlike guessing a free number from outside and then starting a
# server on it. Needs only Xvfb; knows nothing of the game.
#
# Usage: with-xvfb.sh [-s WxHxD] command [argument ...]
set -eu

screen=1920x1080x24
if [ "${1-}" = -s ]; then
    screen=$2
    shift 2
fi
if [ $# = 0 ]; then
    echo "usage: $0 [-s WxHxD] command [argument ...]" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with-xvfb: Xvfb is not installed (Debian package xvfb; scripts/setup.sh installs it)" >&2
    exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/glintvale-xvfb.XXXXXX")
pid=""
child=""
stop() {
    if [ -n "$child" ]; then
        kill "$child" 2>/dev/null || true
    fi
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server writes its display number into the pipe when it is ready; if it
# fails to start, the pipe closes empty and `read` fails.
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
pid=$!
if ! read -r number <"$dir/display" || [ -z "$number" ]; then
    echo "with-xvfb: Xvfb did not start; its output:" >&2
    cat "$dir/xvfb.log" >&2
    exit 2
fi

# In the background so that a signal to this script ends the command too.
exec 4<&0
DISPLAY=":$number" "$@" <&4 4<&- &
child=$!
status=0
wait "$child" || status=$?
child=""
exit "$status"
