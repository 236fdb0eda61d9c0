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
#             its capture-pane), screen (inside a tmux pane, the same way),
#             linux (the Linux console under QEMU, keys by QMP, the
#             screen from its video memory: linux_console/), xterm.js
#             (in a headless chromium, keys as the browser's key events,
#             the screen from xterm.js's buffer: xterm_js/) or wine
#             (rere.exe in wine's console in a tmux pane, with a driver
#             of its own and no relay: wine/run_wine.sh)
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
# shellcheck source=tests/terminals/started_processes.sh
source "$here/started_processes.sh"
cleanup() {
    stop_started_processes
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

# shellcheck source=tests/terminals/serve_requests.sh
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

# Waits until the window shows the calibration screen, the same in two
# pictures in a row, and keeps that picture; says in the report what it
# learnt from it.
calibrate_from_pictures() {
    local deadline=$((SECONDS + show_patience))
    while :; do
        if take_picture "$work/calibration.ppm" &&
            "$read_screen" calibrate "$work/calibration.ppm" >"$work/calibration.txt" 2>&1 &&
            take_picture "$work/again.ppm" && cmp -s "$work/calibration.ppm" "$work/again.ppm"; then
            sed 's/^/calibration: /' "$work/calibration.txt" >>"$report_file"
            return 0
        fi
        if ((SECONDS >= deadline)); then
            cat "$work/calibration.txt" >>"$report_file"
            cp "$work/calibration.ppm" "${report%.txt}.calibration.ppm" 2>/dev/null
            return 1
        fi
        sleep 0.2
    done
}

read_picture() {
    take_picture "$picture" && "$read_screen" picture "$work/calibration.ppm" "$picture" "$1"
}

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
        pterm) command=(pterm -geometry 80x25+0+0 -fn 'DejaVu Sans Mono 12' +sb -e "${inner[@]}") ;;
        terminology)
            # Without a window manager it draws only as an override-redirect
            # window.
            command=(terminology --no-wizard=1 -O -g 80x25+0+0 -f 'DejaVu Sans Mono/12'
                -e "${inner[@]}")
            ;;
        qterminal)
            # Its font, bars and window size come only from its settings; the
            # size is taken from them only when it is also saved on exit.
            mkdir -p "$HOME/.config/qterminal.org"
            printf '%s\n' '[General]' 'fontFamily=DejaVu Sans Mono' 'fontSize=12' \
                HideTabBarWithOneTab=true MenuVisible=false ScrollbarPosition=0 \
                AskOnExit=false SaveSizeOnExit=true SavePosOnExit=true \
                showTerminalSizeHint=false TerminalMargin=0 highlightCurrentTerminal=false \
                '[MainWindow]' 'size=@Size(802 528)' 'pos=@Point(0 0)' \
                >"$HOME/.config/qterminal.org/qterminal.ini"
            export QT_QPA_PLATFORM=xcb
            # The command as one string, which it splits at spaces.
            command=(qterminal -e "${inner[*]}")
            ;;
    esac
    "${command[@]}" >"$work/terminal.log" 2>&1 &
    pids+=($!)
    terminal_pid=$!
    terminal_alive() { kill -0 "$terminal_pid" 2>/dev/null; }
    picture=$work/picture.ppm
    take_picture() { import -window root -depth 8 "ppm:$1"; }
    calibrate() { calibrate_from_pictures; }
    read_shown() { read_picture "$1"; }
    press() {
        local key names=()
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
        for key; do
            case $key in
                PgUp) names+=(Prior) ;;
                *) names+=("$key") ;;
            esac
        done
        xdotool key --clearmodifiers --delay 0 "${names[@]}"
    }
}

# sway refuses to run as root, so it runs as nobody; its clients (foot,
# the relay in foot, wtype and grim) need only its socket and run as they
# are, so that nobody need not be able to read the build tree.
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
    picture=$work/picture.ppm
    take_picture() { grim -t ppm "$1"; }
    calibrate() { calibrate_from_pictures; }
    read_shown() { read_picture "$1"; }
    press() {
        local key arguments=()
        for key; do
            case $key in
                [a-kA-K]) arguments+=("$key") ;;
                PgUp) arguments+=(-k Prior) ;;
                ctrl+c) arguments+=(-M ctrl -k c -m ctrl) ;;
                ctrl+* | alt+* | shift+*)
                    local modifier=${key%%+*} name=${key#*+}
                    arguments+=(-M "$modifier" -k "$name" -m "$modifier")
                    ;;
                *) arguments+=(-k "$key") ;;
            esac
        done
        wtype "${arguments[@]}"
    }
}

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
    xterm | urxvt | st | kitty | alacritty | xfce4-terminal | konsole | mlterm | pterm | terminology | \
        qterminal)
        start_x_terminal
        ;;
    foot) start_foot ;;
    tmux | screen) start_tmux ;;
    # Drivers of their own, not exec'd, so that this script's work folder
    # goes at the end too.
    linux) "$here/linux_console/run_linux_console.sh" "$@"; exit ;;
    xterm.js) node "$here/xterm_js/run_xterm_js.mjs" "$@" 3<&-; exit ;;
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
