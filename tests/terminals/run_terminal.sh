#!/usr/bin/env bash
# Tries rere in one real terminal, headless, with real key presses.
#
# usage: run_terminal.sh TERMINAL RELAY RERE REPORT
#   TERMINAL  xterm, urxvt, st, kitty, alacritty, xfce4-terminal, konsole,
#             mlterm (each under its own Xvfb, keys by xdotool), foot (under
#             a headless sway, keys by wtype), tmux (keys by its send-keys)
#             or screen (inside a tmux pane, keys by tmux's send-keys), or
#             xterm.js (in headless chromium: xterm_js/run_xterm_js.mjs)
#   RELAY     the built terminal_relay, which the terminal runs: it runs rere
#             and asks this script for each key press
#   RERE      the built rere
#   REPORT    where the relay's report goes; printed at the end
#
# Exits 0 when every check in the report passed. Ends what it started, by
# process id, on every way out.
set -uo pipefail

if [[ $# -ne 4 ]]; then
    echo "usage: $0 TERMINAL RELAY RERE REPORT" >&2
    exit 2
fi
terminal=$1 relay=$(realpath "$2") rere=$(realpath "$3") report=$(realpath -m "$4")
[[ $terminal == xterm.js ]] && exec node "$(dirname "$0")/xterm_js/run_xterm_js.mjs" "${@:2}"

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

# The relay asks for keys here; open for reading and writing, so that
# opening it does not wait for the relay.
keys=$work/keys
mkfifo -m 666 "$keys"
exec 3<>"$keys"
rm -f "$report"
mkdir -p "$(dirname "$report")"

# Each terminal gets a home of its own, so no configuration of this
# machine's user reaches it, and a runtime folder of its own, so that the
# sockets it makes there (alacritty's, Qt's) go with the work folder.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset TERM COLORTERM TMUX STY WAYLAND_DISPLAY DISPLAY
inner=("$relay" "$rere" "$keys" "$work/report")

start_xvfb() {
    Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=:$(head -n1 "$work/display")
    export DISPLAY
}

start_x_terminal() {
    start_xvfb
    export LIBGL_ALWAYS_SOFTWARE=1
    case $terminal in
        xterm) command=(xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 12 -e "${inner[@]}") ;;
        urxvt) command=(urxvt -geometry 80x25+0+0 -fn 'xft:DejaVu Sans Mono:size=12' -e "${inner[@]}") ;;
        st) command=(st -g 80x25+0+0 -f 'DejaVu Sans Mono:size=12' -e "${inner[@]}") ;;
        kitty)
            command=(kitty --config NONE -o initial_window_width=80c -o initial_window_height=25c
                -o remember_window_size=no -o update_check_interval=0 -o linux_display_server=x11
                "${inner[@]}")
            ;;
        alacritty)
            command=(alacritty -o window.dimensions.columns=80 -o window.dimensions.lines=25
                -e "${inner[@]}")
            ;;
        xfce4-terminal)
            command=(xfce4-terminal --disable-server --geometry 80x25+0+0 --hide-menubar
                --hide-toolbar --hide-scrollbar -x "${inner[@]}")
            ;;
        konsole)
            # Its size comes only from a profile.
            mkdir -p "$HOME/.local/share/konsole" "$HOME/.config"
            printf '[General]\nName=matrix\nTerminalColumns=80\nTerminalRows=25\n' \
                >"$HOME/.local/share/konsole/matrix.profile"
            printf '[MainWindow]\nRememberWindowSize=false\n' >"$HOME/.config/konsolerc"
            export QT_QPA_PLATFORM=xcb
            command=(konsole --separate --hide-menubar --hide-tabbar --profile matrix -e "${inner[@]}")
            ;;
        mlterm) command=(mlterm -g 80x25+0+0 -e "${inner[@]}") ;;
    esac
    "${command[@]}" >"$work/terminal.log" 2>&1 &
    pids+=($!)
    terminal_pid=$!
    terminal_alive() { kill -0 "$terminal_pid" 2>/dev/null; }
    press() {
        local name
        # No window manager gives the window the focus: before the first
        # key, once the window is up, the pointer enters it and it is
        # focused (alacritty takes Alt only from a window so focused).
        if [[ -z ${focused-} ]]; then
            local root window
            root=$(xdotool search --maxdepth 0 --name '')
            window=$(xdotool search --maxdepth 1 --onlyvisible --name '' | grep -vx "$root" | head -n1)
            [[ -n $window ]] || return 1
            xdotool mousemove 1270 1010 mousemove 200 200 windowfocus --sync "$window" || return 1
            focused=1
        fi
        case $1 in
            PgUp) name=Prior ;;
            *) name=$1 ;;
        esac
        xdotool key --clearmodifiers "$name"
    }
}

# sway refuses to run as root, so it runs as nobody; its clients (foot,
# the relay in foot and wtype) need only its socket and run as they are,
# so that nobody need not be able to read the build tree.
start_foot() {
    chown nobody:nogroup "$XDG_RUNTIME_DIR" "$HOME"
    cat >"$work/sway.conf" <<'EOF'
xwayland disable
output HEADLESS-1 mode 1280x1024 position 0 0
default_border none
for_window [app_id="foot"] floating enable, move position 0 0
EOF
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
        sway --config "$work/sway.conf" >"$work/sway.log" 2>&1 &
    pids+=($!)
    socket() { compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" >/dev/null; }
    wait_for 20 socket || fail "sway did not start"
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" | head -n1)")
    export WAYLAND_DISPLAY
    # A keyboard that stays on the seat: without it each wtype adds one and
    # removes it again, and foot loses keys.
    wtype -s 3600000 >"$work/wtype.log" 2>&1 &
    pids+=($!)
    foot --config=/dev/null --window-size-chars=80x25 -- "${inner[@]}" \
        >"$work/terminal.log" 2>&1 &
    pids+=($!)
    terminal_pid=$!
    terminal_alive() { kill -0 "$terminal_pid" 2>/dev/null; }
    press() {
        case $1 in
            alt+a) wtype -M alt -k a -m alt ;;
            ctrl+c) wtype -M ctrl -k c -m ctrl ;;
            PgUp) wtype -k Prior ;;
            c) wtype c ;;
            *) wtype -k "$1" ;;
        esac
    }
}

# tmux on a private socket, detached, its one pane 80x25; screen runs in
# that pane, and tmux's keys go to screen as a terminal's would.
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
    press() {
        local name
        case $1 in
            alt+a) name=M-a ;;
            ctrl+c) name=C-c ;;
            PgUp) name=PPage ;;
            space) name=Space ;;
            *) name=$1 ;;
        esac
        tmux -S "$tmux_socket" send-keys "$name"
    }
}

case $terminal in
    xterm | urxvt | st | kitty | alacritty | xfce4-terminal | konsole | mlterm) start_x_terminal ;;
    foot) start_foot ;;
    tmux | screen) start_tmux ;;
    *)
        echo "$0: no such terminal here: $terminal" >&2
        exit 2
        ;;
esac

wait_for "$start_patience" test -e "$work/report" || fail "the relay did not start"

# Press each key the relay asks for until it is done.
deadline=$((SECONDS + run_patience))
while :; do
    ((SECONDS < deadline)) || fail "the run took longer than $run_patience s"
    if ! read -r -t 1 request <&3; then
        terminal_alive || grep -q '^result: ' "$work/report" 2>/dev/null ||
            fail "the terminal ended before the relay was done"
        continue
    fi
    case $request in
        done) break ;;
        "press "*) press "${request#press }" || fail "could not press ${request#press }" ;;
    esac
done
wait_for 10 grep -q '^result: ' "$work/report"
cp "$work/report" "$report"
cat "$report"
grep -qx 'result: passed' "$report"
