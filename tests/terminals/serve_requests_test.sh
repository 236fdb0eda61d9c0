#!/usr/bin/env bash
# The driver's request loop against a relay that writes a line in two parts
# around the loop's one-second read time-out: the line must arrive whole,
# not as a request that lost its first bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/terminals/serve_requests.sh
source "$here/serve_requests.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
terminal_alive() { true; }

mkfifo "$work/channel"
exec 3<>"$work/channel"
{
    printf 'n' >&3
    sleep 1.5
    printf 'ote result: passed\ndone\n' >&3
} &

if serve_requests 3 "$work/report" 10 10 && [[ $(cat "$work/report") == "result: passed" ]]; then
    echo "a request split by the read's time-out arrived whole"
else
    echo "FAILED: the report reads:"
    cat "$work/report"
    exit 1
fi
