#!/usr/bin/env bash
# Tries rere in one real terminal, headless, with real key presses, and
# judges it by what the terminal itself shows (doc/terminal-matrix.md).
#
# usage: run_terminal.sh TERMINAL RELAY RERE REPORT
#   TERMINAL  xterm, urxvt, st, kitty, alacritty, xfce4-terminal, konsole,
#             mlterm, pterm, terminology, qterminal (each under its own
#             Xvfb, keys by xdotool, the screen from a picture by import),
#             foot (under a headless sway, keys by wtype, the screen from a
#             picture by grim), tmux (keys by its send-keys, the screen from
#             its capture-pane), screen (inside a tmux pane, the same way)
#             or wine (rere.exe in wine's console in a tmux pane, with a
#             driver of its own and no relay: wine/run_wine.sh)
#   RELAY     the built terminal_relay, which the terminal runs: it runs rere
#             and asks this driver to press keys and read the screen; the
#             tools read_screen and screen_check are beside it
#   RERE      the built rere
#   REPORT    where the report goes; printed at the end
#
# Exits 0 when the relay passed and every screen the terminal showed
# matched. Ends what it started, by process id, on every way out.
set -uo pipefail

if [[ $# -ne 4 ]]; then
    echo "usage: $0 TERMINAL RELAY RERE REPORT" >&2
    exit 2
fi
terminal=$1 relay=$(realpath "$2") rere=$(realpath "$3") report=$(realpath -m "$4")
here=$(dirname "$(realpath "$0")")
tools=$(dirname "$relay")
screen_check=$tools/screen_check
read_screen=$tools/read_screen

# Seconds for a terminal to start and for the whole run.
start_patience=60
run_patience=240

work=$(mktemp -d /tmp/rere-terminal.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null
    done
    [[ -n ${tmux_socket-} ]] && tmux -S "$tmux_socket" kill-server 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "$terminal: $*" >&2
    local log
    for log in "$work"/*.log; do
        [[ -s $log ]] && { echo "--- $(basename "$log")" >&2; tail -n 15 "$log" >&2; }
    done
    if [[ -s $work/report ]]; then
        cp "$work/report" "$report"
        cat "$report" >&2
    fi
    exit 1
}

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# shellcheck source=serve_requests.sh
source "$here/serve_requests.sh"
glyphs_option=()

# The relay's requests come here; open for reading and writing, so that
# opening it does not wait for the relay.
channel=$work/requests
mkfifo -m 666 "$channel"
exec 3<>"$channel"
rm -f "$report" "${report%.txt}".*
mkdir -p "$(dirname "$report")"

# Each terminal gets a home of its own, so no configuration of this
# machine's user reaches it, and a runtime folder of its own, so that the
# sockets it makes there (alacritty's, Qt's) go with the work folder.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset TERM COLORTERM TMUX STY WAYLAND_DISPLAY DISPLAY
inner=("$relay" "$terminal" "$rere" "$channel")

# tmux on a private socket, detached, its one pane 80x25; screen runs in
# that pane, and tmux's keys go to screen as a terminal's would. Both are
# read back from the pane: what screen draws is what tmux's pane shows.
start_tmux() {
    tmux_socket=$work/tmux.socket
    printf 'set -g status off\n' >"$work/tmux.conf"
    local pane_command=("${inner[@]}")
    if [[ $terminal == screen ]]; then
        printf 'startup_message off\n' >"$work/screenrc"
        pane_command=(screen -c "$work/screenrc" "${inner[@]}")
    fi
    tmux -S "$tmux_socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
        "$(printf '%q ' "${pane_command[@]}")" >"$work/tmux.log" 2>&1 ||
        fail "tmux did not start"
    terminal_alive() { tmux -S "$tmux_socket" has-session 2>/dev/null; }
    calibrate() { return 0; }
    press() {
        local key names=()
        for key; do
            case $key in
                space) names+=(Space) ;;
                PgUp) names+=(PPage) ;;
                ctrl+c) names+=(C-c) ;;
                alt+a) names+=(M-a) ;;
                alt+bracketright) names+=('M-]') ;;
                ctrl+*) names+=("C-${key#ctrl+}") ;;
                alt+*) names+=("M-${key#alt+}") ;;
                shift+*) names+=("S-${key#shift+}") ;;
                *) names+=("$key") ;;
            esac
        done
        tmux -S "$tmux_socket" send-keys "${names[@]}"
    }
    read_shown() {
        tmux -S "$tmux_socket" capture-pane -e -p -N >"$work/capture.txt" &&
            "$read_screen" pane "$work/capture.txt" "$1"
    }
}

case $terminal in
    tmux | screen) start_tmux ;;
    # Not exec'd, so that this script's work folder goes at the end too.
    wine) "$here/wine/run_wine.sh" "$@"; exit ;;
    *)
        echo "$0: no such terminal here: $terminal" >&2
        exit 2
        ;;
esac

serve_requests 3 "$work/report" "$start_patience" "$run_patience"
passed=$?
cp "$work/report" "$report"
cat "$report"
exit "$passed"
