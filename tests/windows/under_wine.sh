#!/bin/sh
# under_wine.sh PREFIX PROGRAM [ARGUMENT...]: runs a Windows program under
# wine, in the build's own wine prefix, made on first use.
#
# The wine server and wine's services outlive the program that started
# them, and keep whatever output they inherited open: started from a test,
# they would hold CTest's pipe and stall it. So they are started with every
# stream on /dev/null, before the program: by wine_server.sh for a run of
# the tests, or else here, and then the server stays for a minute after the
# last program so that the next one finds them running.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
(
  # Tests run in parallel: one of them makes the prefix, the others wait.
  # What is started here must not hold the lock: 9>&-.
  flock 9
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&- || [ ! -f "$prefix/system.reg" ]; then
    wineboot --init </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$prefix.lock"
exec wine "$@"
