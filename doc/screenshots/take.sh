#!/usr/bin/env bash
# take.sh: regenerates menu.png and page.png, two screenshots of rere running
# in a real xterm, drawn over a screen of ordinary shell output.
#
# Needs (Debian packages):
#   xvfb xterm xdotool imagemagick fonts-dejavu-core   (optipng: optional, shrinks the PNGs)
#   apt-get install -y xvfb xterm xdotool imagemagick fonts-dejavu-core optipng
# and a built rere:
#   cmake --workflow --preset default        # gives build/release/rere
#
# Run, from anywhere:
#   doc/screenshots/take.sh                  # uses build/release/rere of this tree
#   RERE=/path/to/rere doc/screenshots/take.sh
#
# What it does: starts Xvfb on a free display, opens an 80x25 xterm (DejaVu Sans
# Mono 12, C.UTF-8, TERM=xterm-256color) whose shell prints a few lines of a
# made-up session and then runs rere; once the menu is up it saves menu.png,
# types "c" and saves page.png (topic C), then ESC ends rere. Both files are
# overwritten in this script's folder; every process it started is ended when
# it exits, on success or not. Running it again gives the same pictures.

set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
rere=${RERE:-$repo/build/release/rere}

fail() {
    printf 'take.sh: %s\n' "$*" >&2
    exit 1
}

[[ -x $rere ]] || fail "no rere binary at $rere (build it: cmake --workflow --preset default)"
rere=$(cd "$(dirname "$rere")" && pwd)/$(basename "$rere")
for tool in Xvfb xterm xdotool import timeout; do
    command -v "$tool" >/dev/null || fail "$tool not found (see the top of this script)"
done

work=$(mktemp -d)
xvfb_pid=""
xterm_pid=""

cleanup() {
    # Ends only what this script started, by process id.
    if [[ -n $xterm_pid ]] && kill -0 "$xterm_pid" 2>/dev/null; then
        kill "$xterm_pid" 2>/dev/null || true
        wait "$xterm_pid" 2>/dev/null || true
    fi
    if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $2 tenths of a second for the command in $1 to succeed.
wait_for() {
    local tries=$2
    until eval "$1"; do
        ((tries-- > 0)) || return 1
        sleep 0.1
    done
}

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for '[[ -s $work/display ]]' 100 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# The made-up session the box is drawn over: 20 rows, then the command line
# that starts rere on row 21, so the cursor is on row 22 when rere starts.
cat >"$work/session.sh" <<'SESSION'
cat <<'EOF'
ana@desk:~/letters$ ls -l
total 48
-rw-r--r-- 1 ana ana  2211 Mar  3 09:14 bank-transfer-2024.txt
-rw-r--r-- 1 ana ana  5120 Mar  3 09:20 garden-club-minutes.txt
-rw-r--r-- 1 ana ana  1873 Mar  4 17:02 landlord-heating-repair.txt
-rw-r--r-- 1 ana ana  9216 Mar  5 11:45 newsletter-spring-issue-draft.txt
-rw-r--r-- 1 ana ana   640 Mar  6 08:31 note-to-self.txt
-rw-r--r-- 1 ana ana 14336 Mar  7 21:09 tax-office-reply-with-attachments.txt
drwxr-xr-x 2 ana ana  4096 Mar  8 10:00 old
ana@desk:~/letters$ df -h /home
Filesystem      Size  Used Avail Use% Mounted on
/dev/sda3       229G   87G  131G  40% /home
ana@desk:~/letters$ grep -c Dear *.txt
bank-transfer-2024.txt:1
garden-club-minutes.txt:0
landlord-heating-repair.txt:2
newsletter-spring-issue-draft.txt:0
note-to-self.txt:0
tax-office-reply-with-attachments.txt:3
EOF
printf 'ana@desk:~/letters$ rere\n'
echo $$ >"$SHOT_WORK/rere.pid"
exec "$SHOT_RERE"
SESSION

SHOT_WORK=$work SHOT_RERE=$rere LC_ALL=C.UTF-8 LANG=C.UTF-8 TERM=xterm-256color \
    xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 12 -bg black -fg gray80 \
    +sb -bw 0 -b 4 -title rere -xrm 'XTerm*termName: xterm-256color' \
    -e bash "$work/session.sh" 2>"$work/xterm.log" &
xterm_pid=$!

wait_for '[[ -s $work/rere.pid ]]' 100 || fail "xterm did not start rere: $(cat "$work/xterm.log")"
rere_pid=$(cat "$work/rere.pid")
window=$(timeout 10 xdotool search --sync --pid "$xterm_pid" --name '^rere$' | head -n1)
[[ -n $window ]] || fail "no xterm window found"

# No window manager runs, so the keyboard goes to the window under the pointer.
xdotool mousemove --window "$window" 40 40
xdotool windowfocus --sync "$window"

# rere draws as soon as it starts; the pause lets the frame reach the window.
sleep 1
import -window "$window" "png:$here/menu.png"

xdotool key --clearmodifiers c
sleep 1
import -window "$window" "png:$here/page.png"

xdotool key --clearmodifiers Escape
wait_for '! kill -0 "$rere_pid" 2>/dev/null' 50 || fail "rere did not end on ESC"
cmp -s "$here/menu.png" "$here/page.png" && fail "menu.png and page.png are the same: the key did not arrive"

if command -v optipng >/dev/null; then
    optipng -quiet -o2 -strip all "$here/menu.png" "$here/page.png"
fi
printf 'take.sh: wrote %s and %s\n' "$here/menu.png" "$here/page.png"
