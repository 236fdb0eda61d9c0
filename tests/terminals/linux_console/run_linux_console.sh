#!/usr/bin/env bash
# Tries rere on the Linux console: Debian's kernel booted under QEMU (TCG,
# no KVM needed) with its VGA text console, rere and the relay in an
# initramfs. Keys are pressed on the machine's PC keyboard by QMP, so the
# kernel's keymap makes the bytes; what the console shows is read from its
# video memory and its cursor from the CRTC's registers.
#
# usage: run_linux_console.sh RELAY RERE REPORT
#   (run_terminal.sh linux RELAY RERE REPORT hands off to this script)
#   RELAY   the built terminal_relay; beside it screen_check, and in
#           linux_console/ the kernel (vmlinuz) and vga_text_screen, which
#           the build puts there
#   RERE    the built rere, statically linked
#   REPORT  where the report goes; printed at the end
#
# Exits 0 when both runs of the relay (UTF-8 and C locale) passed and the
# console showed every screen asked for. Ends QEMU on every way out.
set -uo pipefail

if [[ $# -ne 3 ]]; then
    echo "usage: $0 RELAY RERE REPORT" >&2
    exit 2
fi
relay=$(realpath "$1") rere=$(realpath "$2") report=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
tests=$(realpath "$here/../..")
built=$(dirname "$relay")
kernel=$built/linux_console/vmlinuz
vga_text_screen=$built/linux_console/vga_text_screen
screen_check=$built/screen_check

# Seconds for the machine to boot into the relay, for the whole run, and
# for the console to show a screen once the relay's model shows it.
start_patience=90
run_patience=240
show_patience=20

work=$(mktemp -d /tmp/rere-linux-console.XXXXXX)
qemu_pid=
cleanup() {
    if [[ -n $qemu_pid ]]; then
        kill "$qemu_pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$qemu_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$qemu_pid" 2>/dev/null
        wait "$qemu_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

rm -f "$report"
mkdir -p "$(dirname "$report")"
note() { printf '%s\n' "$*" >>"$work/findings"; }
failed=
finding() {
    note "$@"
    failed=1
}

# Ends the run as failed: what was found so far, with the logs' ends.
fail() {
    finding "FAILED: $*"
    finish
}

# Writes the report: what the driver found, each run's relay report after
# its findings, and the result; prints it and exits with it.
finish() {
    cat "$work/findings" >"$report"
    if [[ -n $failed ]]; then
        for log in qemu kernel; do
            [[ -s $work/$log.log ]] &&
                { echo "--- the end of $log.log"; tail -n 15 "$work/$log.log"; } >>"$report"
        done
    fi
    if [[ -n $failed ]]; then echo "result: failed"; else echo "result: passed"; fi >>"$report"
    cat "$report"
    [[ -z $failed ]]
    exit
}

for file in "$kernel" "$vga_text_screen" "$screen_check"; do
    [[ -e $file ]] || fail "$file is missing: build the terminals preset first"
done
busybox=$(command -v busybox) || fail "no busybox: the terminals preset installs busybox-static"
ldd "$busybox" >/dev/null 2>&1 && fail "$busybox is linked dynamically: install busybox-static"

# The initramfs: busybox, init, rere, the relay with the shared libraries
# it loads, and the fixtures and step files where the relay looks for them.
root=$work/root
mkdir -p "$root"/{bin,dev,proc,sys}
cp "$busybox" "$root/bin/busybox"
cp "$here/init" "$root/init"
cp "$rere" "$root/rere"
cp "$relay" "$root/terminal_relay"
for library in $(ldd "$relay" | grep -o '/[^ ]*'); do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
done
mkdir -p "$root$tests/terminals"
cp -r "$tests/screens" "$root$tests/"
cp "$tests"/terminals/*.txt "$root$tests/terminals/" 2>/dev/null
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initrd.gz" ||
    fail "could not make the initramfs"

# The machine: the relay's requests come out of its second serial port
# through a pipe (requests.out), QMP goes through another, the kernel's
# messages and the relay's report go to files.
mkfifo "$work/requests.in" "$work/requests.out" "$work/qmp.in" "$work/qmp.out"
exec 3<>"$work/requests.out" 4<>"$work/qmp.out" 5<>"$work/qmp.in"
qemu-system-x86_64 -nodefaults -no-user-config -machine pc -m 256 -vga std -display none \
    -no-reboot -kernel "$kernel" -initrd "$work/initrd.gz" \
    -append 'console=ttyS0 nomodeset vga=normal consoleblank=0 panic=-1' \
    -serial "file:$work/kernel.log" -serial "pipe:$work/requests" \
    -serial "file:$work/relay-report" \
    -chardev "pipe,id=qmp,path=$work/qmp" -mon chardev=qmp,mode=control \
    >"$work/qemu.log" 2>&1 &
qemu_pid=$!

# qmp COMMAND: sends one QMP command and waits for its answer, which is
# left in $answer; events in between are passed over.
qmp() {
    printf '%s\n' "$1" >&5
    while read -r -t 10 answer <&4; do
        case $answer in
            *'"return"'*) return 0 ;;
            *'"error"'*) return 1 ;;
        esac
    done
    return 1
}
hmp() { qmp "{\"execute\":\"human-monitor-command\",\"arguments\":{\"command-line\":\"$1\"}}"; }

read -r -t 20 answer <&4 && qmp '{"execute":"qmp_capabilities"}' ||
    fail "QEMU did not start: $(head -c 500 "$work/qemu.log")"
version=$(qemu-system-x86_64 --version | head -n1)
note "terminal: the Linux console, under ${version% Copyright*}; keys by QMP send-key, screens from video memory"

# press KEY...: each key once, in a row, as a PC keyboard sends it: the
# key's qcode with the qcodes of its modifiers held.
press() {
    local key name keys qcode
    for key in "$@"; do
        keys=
        name=$key
        while [[ $name == *+* ]]; do
            keys+="{\"type\":\"qcode\",\"data\":\"${name%%+*}\"},"
            name=${name#*+}
        done
        case $name in
            [a-z]) qcode=$name ;;
            [A-Z])
                keys+='{"type":"qcode","data":"shift"},'
                qcode=${name,,}
                ;;
            space) qcode=spc ;;
            Escape) qcode=esc ;;
            F[1-9] | F1[0-2] | Home | Up | Left) qcode=${name,,} ;;
            PgUp) qcode=pgup ;;
            bracketright) qcode=bracket_right ;;
            *) return 1 ;;
        esac
        qmp "{\"execute\":\"send-key\",\"arguments\":{\"keys\":[$keys{\"type\":\"qcode\",\"data\":\"$qcode\"}]}}" ||
            return 1
    done
}

# crtc INDEX: the CRTC register INDEX, in $register.
crtc() {
    hmp "o/b 0x3d4 $1" && hmp 'i/b 0x3d5' && [[ $answer =~ =\ (0x[0-9a-f]+) ]] &&
        register=$((BASH_REMATCH[1]))
}

# read_screen DUMP: what the console shows, written as a dump. The machine
# stops for the reading, so that the screen and the cursor are of one
# moment, and the CRTC's index register is put back as the kernel left it.
read_screen() {
    local index start cursor cursor_start cursor_end status=1
    if qmp '{"execute":"stop"}' && hmp 'i/b 0x3d4' && [[ $answer =~ =\ (0x[0-9a-f]+) ]]; then
        index=${BASH_REMATCH[1]}
        crtc 0x0c && start=$((register << 8)) && crtc 0x0d && start=$((start | register)) &&
            crtc 0x0e && cursor=$((register << 8)) && crtc 0x0f && cursor=$((cursor | register)) &&
            crtc 0x0a && cursor_start=$register && crtc 0x0b && cursor_end=$register &&
            hmp "o/b 0x3d4 $index" &&
            qmp "{\"execute\":\"pmemsave\",\"arguments\":{\"val\":$((0xb8000)),\"size\":32768,\"filename\":\"$work/video-memory\"}}" &&
            status=0
    fi
    qmp '{"execute":"cont"}' || status=1
    ((status == 0)) || return 1
    # Exit status 1 is a cell no fixture has a colour for: the check fails on it.
    "$vga_text_screen" "$work/video-memory" "$start" "$cursor" "$cursor_start" "$cursor_end" \
        >"$1"
    (($? <= 1))
}

# show FIXTURE CELLS: waits until the console shows FIXTURE, and says so.
show() {
    local deadline=$((SECONDS + show_patience)) status
    while :; do
        read_screen "$work/screen.txt" || fail "could not read the console's screen"
        "$screen_check" "${glyphs[@]}" "$1" "$work/screen.txt" "$2" >"$work/differences"
        status=$?
        ((status == 2)) && fail "screen_check could not compare $1: $(cat "$work/differences")"
        if ((status == 0)); then
            note "shows $1"
            return
        fi
        if ((SECONDS >= deadline)); then
            finding "FAILED: the terminal does not show $1"
            cat "$work/differences" >>"$work/findings"
            return
        fi
        sleep 0.2
    done
}

# The relay's report of the run that ended, from where it began.
relay_report() {
    tail -c "+$((report_start + 1))" "$work/relay-report" | sed 's/^/  /' >>"$work/findings"
    grep -qx 'result: passed' <(tail -c "+$((report_start + 1))" "$work/relay-report") ||
        finding "FAILED: the relay's run in the $locale locale did not pass"
}

# Serve the requests until the machine says it is finished. A line that
# is still coming in when the wait for it ends is kept and read on.
glyphs=()
started=
partial=
deadline=$((SECONDS + start_patience))
while :; do
    if read -r -t 1 request <&3; then
        request=$partial$request
        partial=
    else
        partial+=$request
        kill -0 "$qemu_pid" 2>/dev/null || fail "the machine ended before the relay was done"
        ((SECONDS < deadline)) ||
            fail "the machine did not $([[ -n $started ]] && echo finish || echo start) in time"
        continue
    fi
    case $request in
        "run "*)
            read -r _ locale glyph_form <<<"$request"
            [[ -z $started ]] && deadline=$((SECONDS + run_patience))
            started=1
            glyphs=()
            [[ $glyph_form == ascii ]] && glyphs=(--glyphs ascii)
            report_start=$(stat -c %s "$work/relay-report")
            note "run in the $locale locale (TERM=linux)"
            ;;
        "press "*) read -ra keys <<<"${request#press }" && press "${keys[@]}" ||
            fail "could not press ${request#press }: $answer" ;;
        "show "*) read -r _ fixture cells <<<"$request" && show "$fixture" "$cells" ;;
        "note "*) note "  ${request#note }" ;;
        calibrate | done) ;;
        "ended "*)
            relay_report
            [[ $request == "ended 0" ]] || finding "FAILED: the relay $request"
            note "$request"
            ;;
        finished) break ;;
        *) finding "FAILED: an unknown request: $request" ;;
    esac
done
wait "$qemu_pid"
qemu_pid=
finish
