#!/bin/bash
# How long rere takes from the ESC key to its exit, in a real kitty window.
#
# Starts a private Xvfb and one kitty window of 80x25 cells in it. Inside,
# rere runs RUNS times, each time under strace. For each run the script waits
# until rere has drawn its box and sits idle in poll(), presses Escape with
# xdotool, and waits for rere to end. From each run's log it takes
#   read->exit: from the return of the read() that brought the key's bytes
#               to the entry of exit_group (the program's own share), and
#   key->read:  from just before xdotool was started to that read() (xdotool,
#               X and kitty's share; a rough figure),
# and prints each run with the bytes that read() returned (as strace shows
# them: \33 is ESC), then the median, minimum and maximum. kitty has the
# keyboard protocol, so rere asks it to send ESC unambiguously: the bytes
# are "\33[27u" and rere ends at once. A lone "\33" instead would wait for
# the decoder's ESC timeout (30 ms) before it ends.
#
# A benchmark by hand: it prints figures, fails only when something does not
# happen at all, and is no part of the test suite or CI.
#
# usage: kitty_escape_time.sh [-n RUNS] [-s SHOT.png] [-k] PATH/TO/rere
#   -n RUNS      number of runs (default 20)
#   -s SHOT.png  a picture of the screen, taken before the first Escape
#   -k           keep the work folder (logs) and say where it is
# Needs: Xvfb, kitty, xdotool, strace (Debian: xvfb kitty xdotool strace) and,
# for -s, import (imagemagick).
set -u

runs=20 shot= keep=
while getopts "n:s:k" option; do
    case $option in
        n) runs=$OPTARG ;;
        s) shot=$OPTARG ;;
        k) keep=1 ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ] || [ ! -x "$1" ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [-n RUNS] [-s SHOT.png] [-k] PATH/TO/rere" >&2
    exit 2
fi
rere=$(realpath "$1")
[ -n "$shot" ] && shot=$(realpath -m "$shot")
needed=(Xvfb kitty xdotool strace)
[ -n "$shot" ] && needed+=(import)
for tool in "${needed[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing" >&2
        exit 2
    fi
done

# Seconds to wait for anything that should happen at once: a start-up, a
# box, an exit. Generous, as kitty renders in software here.
patience=20

work=$(mktemp -d /tmp/kitty-escape-time.XXXXXX)
xvfb_pid= kitty_pid=
cleanup() {
    [ -n "$kitty_pid" ] && kill "$kitty_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    # Give each a moment to go, then make sure.
    for pid in $kitty_pid $xvfb_pid; do
        for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -KILL "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    if [ -n "$keep" ]; then
        echo "logs kept in $work" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "$0: $*" >&2
    [ -n "$keep" ] || echo "(-k keeps the logs)" >&2
    for log in "$work"/xvfb.log "$work"/kitty.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# wait_for SECONDS COMMAND...: polls COMMAND every 20 ms until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        kill -0 "$kitty_pid" 2>/dev/null || [ -z "$kitty_pid" ] || return 1
        sleep 0.02
    done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for "$patience" test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
export LIBGL_ALWAYS_SOFTWARE=1

# What kitty runs: rere RUNS times, each under strace with a log of its own.
# Only the calls asked for stop the program (seccomp), so strace costs little.
cat >"$work/runner" <<'EOF'
#!/bin/bash
work=$1 rere=$2 runs=$3
for i in $(seq "$runs"); do
    strace -f --seccomp-bpf -qq -ttt -T -e trace=read,write,exit_group \
        -o "$work/run$i.log" "$rere"
    echo $? >"$work/run$i.status"
done
EOF
chmod +x "$work/runner"

class=rere-escape-$$
LC_ALL=${LC_ALL:-C.UTF-8} kitty --config NONE \
    -o initial_window_width=80c -o initial_window_height=25c \
    -o remember_window_size=no -o linux_display_server=x11 \
    --class "$class" "$work/runner" "$work" "$rere" "$runs" \
    >"$work/kitty.log" 2>&1 &
kitty_pid=$!

# kitty may make and drop a window of its class while it starts: wait for
# one that is mapped, and try again if it goes before it takes the focus.
focus_kitty() {
    window=$(xdotool search --onlyvisible --class "$class" 2>/dev/null | head -1)
    [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
}
wait_for "$patience" focus_kitty || fail "no kitty window took the focus"

# The box is drawn once the log shows a write of a whole screen's worth.
box_drawn() {
    awk '/ write\(1,/ && $NF ~ /^<.*>$/ { n = $(NF - 1) + 0; if (n >= 500) found = 1 }
         END { exit !found }' "$1"
}
pid_of_run() { awk 'NR == 1 { print $1 }' "$1"; }
# Idle: asleep in the kernel (after its box, that is waiting for a key).
idle() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = S ]; }
ended() { [ -s "$1" ]; }
# A run that ends before it drew its box ends the wait at once.
box_or_end() { box_drawn "$1" || ended "$2"; }

echo "$(kitty --version | head -1 | cut -d' ' -f1-2), $runs runs of $rere"
printf '%4s %12s %12s  %s\n' run 'read->exit' 'key->read' 'bytes read' >"$work/table"
for i in $(seq "$runs"); do
    log=$work/run$i.log
    wait_for "$patience" test -s "$log" || fail "run $i: rere did not start"
    wait_for "$patience" box_or_end "$log" "$work/run$i.status" && box_drawn "$log" ||
        fail "run $i: no box was drawn"
    pid=$(pid_of_run "$log")
    wait_for "$patience" idle "$pid" || fail "run $i: rere did not wait for a key"
    if [ "$i" -eq 1 ] && [ -n "$shot" ]; then
        sleep 0.5  # kitty draws a little after rere's write
        import -window root -crop 800x540+0+0 "$shot" || fail "no picture taken"
    fi
    pressed=$(date +%s.%N)
    xdotool key --clearmodifiers Escape || fail "run $i: xdotool failed"
    wait_for "$patience" ended "$work/run$i.status" || fail "run $i: rere did not exit after Escape"
    # The first read of the input that returned bytes after the press, and the
    # exit. -T puts each call's duration at the end of its line as <s>; a
    # read() that blocked was entered before the press.
    awk -v pressed="$pressed" -v run="$i" '
        $3 ~ /^read\(0,/ && $(NF - 1) + 0 > 0 && !got {
            duration = $NF; gsub(/[<>]/, "", duration)
            if ($2 + duration >= pressed) { got = $2 + duration; bytes = $4; sub(/,$/, "", bytes) }
        }
        $3 ~ /^exit_group\(/ && got { exited = $2 }
        END {
            if (!got || !exited) { print "run " run ": no key read or no exit in the log" > "/dev/stderr"; exit 1 }
            printf "%4d %12.3f %12.3f  %s\n", run, (exited - got) * 1000, (got - pressed) * 1000, bytes
        }' "$log" >>"$work/table" || fail "run $i: log not understood"
    status=$(cat "$work/run$i.status")
    [ "$status" = 0 ] || echo "run $i: rere exited with status $status" >&2
done

cat "$work/table"
summary() {  # column name
    sort -n | awk -v name="$1" '{ v[NR] = $1 }
        END {
            median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%-11s median %8.3f ms   min %8.3f ms   max %8.3f ms   (%d runs)\n",
                name, median, v[1], v[NR], NR
        }'
}
tail -n +2 "$work/table" | awk '{ print $2 }' | summary 'read->exit'
tail -n +2 "$work/table" | awk '{ print $3 }' | summary 'key->read'
