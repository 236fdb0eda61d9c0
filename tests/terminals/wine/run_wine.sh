#!/usr/bin/env bash
# Tries rere.exe in wine's console (wine_driver.cpp), from a fresh wine
# prefix in the build tree, with a wine server of its own. run_terminal.sh
# hands off here, with its own arguments.
#
# usage: run_wine.sh wine RELAY RERE REPORT
#   RELAY     the built terminal_relay: the matrix's tools, the driver and
#             the cross-built Windows programs are found beside it (wine
#             has no relay; rere.exe is the cross-built one, not RERE)
#   REPORT    where the driver's report goes; printed at the end
#
# Exits 0 when every step showed its screen; fails when the prefix or its
# server cannot be made. Ends its server, and everything still running in
# the prefix, on every way out.
set -uo pipefail

if [[ $# -ne 4 || $1 != wine ]]; then
    echo "usage: $0 wine RELAY RERE REPORT" >&2
    exit 2
fi
tools=$(dirname "$(realpath "$2")")
report=$(realpath -m "$4")
here=$(dirname "$(realpath "$0")")
wine_server=$here/../../windows/wine_server.sh
driver=$tools/wine/wine_driver
programs=$tools/wine/windows
prefix=$tools/wine/prefix

work=$(mktemp -d /tmp/rere-wine.XXXXXX)
cleanup() {
    "$wine_server" "$prefix" end
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "wine: $*" >&2
    exit 1
}

for program in "$driver" "$programs/rere.exe" "$programs/tests/windows/over_found_screen.exe" \
    "$programs/tests/windows/console_reader.exe"; do
    [[ -x $program ]] || fail "not built: $program"
done

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY TMUX
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# A fresh prefix every run, so that nothing of an earlier one counts.
"$wine_server" "$prefix" end
rm -rf "$prefix"
made=$SECONDS
"$wine_server" "$prefix" fresh || fail "could not make the wine prefix $prefix"
[[ -d $prefix/drive_c/windows/system32 ]] || fail "wineboot made no prefix in $prefix"
echo "wine: prefix made in $((SECONDS - made)) s"

mkdir -p "$(dirname "$report")"
"$driver" "$programs" "$tools" "$work" "$report"
passed=$?
cat "$report"
exit "$passed"
