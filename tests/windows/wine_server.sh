#!/bin/sh
# wine_server.sh PREFIX fresh|end: the wine server of the build's own prefix
# around one run of the tests (CTest's fixture for every test under wine).
#
# fresh: whatever still runs in the prefix ends first, with its server: a
# run cut short leaves its programs there, waiting on consoles whose panes
# are gone, and a program started there by hand can outlive its terminal the
# same way; a server they keep alive would carry them into this run. Then a
# server of the run's own starts, persistent until `end`, with every stream
# on /dev/null (wine's services keep whatever output they inherited open,
# and would hold CTest's pipe), and the prefix is made if it is not there.
# end: the server ends, and every program still running in the prefix.
set -eu
prefix=$1
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $2 in
  fresh)
    mkdir -p "$prefix"
    (
      # under_wine.sh takes the same lock to start a server of its own.
      flock 9
      wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
      wineserver -w </dev/null >/dev/null 2>&1 9>&-
      wineserver -p </dev/null >/dev/null 2>&1 9>&-
      wineboot --init </dev/null >/dev/null 2>&1 9>&-
    ) 9>"$prefix.lock"
    ;;
  end)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1
    ;;
  *)
    echo "usage: $0 PREFIX fresh|end" >&2
    exit 2
    ;;
esac
