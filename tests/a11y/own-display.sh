#!/bin/sh
# Runs a command on an X server of its own and ends the server after it. The server picks a free
# display number itself (-displayfd), so drives that start at the same moment never meet on one
# display, as two runs of `xvfb-run -a` can (the later one then finds a server it may not use).
# Usage: own-display.sh [WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENT...]   (default 1280x1024x24)
set -u
screen=1280x1024x24
. "$(dirname "$0")/../../scripts/script-args.sh"
answer_help "$@"
case "${1:-}" in
[0-9]*x[0-9]*x[0-9]*) screen=$1; shift ;;
esac
case "${1:-}" in
"") echo "$(basename "$0"): needs a command (see --help)" >&2; exit 2 ;;
-*) refuse_argument "$1" "unknown option" ;;
esac
numberfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numberfile" 2>/dev/null &
server=$!
tries=0
while [ ! -s "$numberfile" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "own-display.sh: the X server did not start" >&2
        rm -f "$numberfile"
        exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(tr -d '\n' <"$numberfile")
export DISPLAY
unset XAUTHORITY
rm -f "$numberfile"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
