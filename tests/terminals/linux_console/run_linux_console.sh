#!/usr/bin/env bash
# Tries rere on the Linux console: Debian's kernel booted under QEMU (TCG,
# no KVM needed) with its VGA text console, rere and the relay in an
# initramfs (init, beside this script). Keys are pressed on the machine's
# PC keyboard by QMP, so that the kernel's keymap makes the bytes; what the
# console shows is read from its video memory, and its cursor from the
# CRTC's registers.
#
# usage: run_linux_console.sh linux RELAY RERE REPORT
#   (run_terminal.sh hands the terminal linux over with its arguments)
#   RELAY   the built terminal_relay; screen_check is beside it, and in
#           linux_console/ the kernel (vmlinuz) and vga_text_screen, which
#           the build puts there
#   RERE    the built rere, linked statically
#   REPORT  where the report goes; printed at the end
#
# Exits 0 when both runs of the relay, in the UTF-8 and in the C locale,
# passed and the console showed every screen asked for. Ends QEMU on every
# way out.
set -uo pipefail

if [[ $# -ne 4 || $1 != linux ]]; then
    echo "usage: $0 linux RELAY RERE REPORT" >&2
    exit 2
fi
relay=$(realpath "$2") rere=$(realpath "$3") report=$(realpath -m "$4")
here=$(dirname "$(realpath "$0")")
tests=$(realpath "$here/../..")
tools=$(dirname "$relay")
screen_check=$tools/screen_check
vga_text_screen=$tools/linux_console/vga_text_screen
kernel=$tools/linux_console/vmlinuz

# Seconds for the machine to boot into the first run, for each run, and
# for the relay to start a run.
boot_patience=90
run_patience=90
start_patience=30

work=$(mktemp -d /tmp/rere-linux-console.XXXXXX)
# shellcheck source=../started_processes.sh
source "$here/../started_processes.sh"
cleanup() {
    stop_started_processes
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# shellcheck source=../serve_requests.sh
source "$here/../serve_requests.sh"
glyphs_option=()

rm -f "$report" "${report%.txt}".*
mkdir -p "$(dirname "$report")"
note() { printf '%s\n' "$*" >>"$work/report"; }
failed=

# Ends the run as failed.
fail() {
    note "FAILED: $*"
    failed=1
    finish
}

# Writes the report with its result, and after a failure the end of the
# machine's logs (the kernel's has what the relay wrote on standard
# error); prints it and exits with it.
finish() {
    local log
    if [[ -n $failed ]]; then
        for log in qemu kernel; do
            [[ -s $work/$log.log ]] || continue
            note "--- the end of $log.log"
            tail -n 15 "$work/$log.log" >>"$work/report"
        done
        note "result: failed"
    else
        note "result: passed"
    fi
    cp "$work/report" "$report"
    cat "$report"
    [[ -z $failed ]]
    exit
}

for file in "$kernel" "$vga_text_screen" "$screen_check"; do
    [[ -e $file ]] || fail "$file is missing: the terminals preset builds it"
done
busybox=$(command -v busybox) || fail "no busybox: the terminals preset installs busybox-static"
ldd "$busybox" >/dev/null 2>&1 && fail "$busybox is linked dynamically: install busybox-static"

# The initramfs: busybox, init, rere, the relay with the shared libraries
# it loads, and the tests' data the relay reads (RERE_TEST_DATA=/tests).
root=$work/root
mkdir -p "$root"/{bin,dev,proc,sys,tests/terminals}
cp "$busybox" "$root/bin/busybox"
cp "$here/init" "$root/init"
cp "$rere" "$root/rere"
cp "$relay" "$root/terminal_relay"
for library in $(ldd "$relay" | grep -o '/[^ ]*'); do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
done
cp -r "$tests/screens" "$root/tests/"
cp "$tests"/terminals/*.txt "$root/tests/terminals/"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initrd.gz" ||
    fail "could not make the initramfs"

# The machine. The serial port of the relay's requests, its second, comes
# out through a pipe (requests.out), and QMP goes through another.
mkfifo "$work/requests.in" "$work/requests.out" "$work/qmp.in" "$work/qmp.out"
exec 4<>"$work/qmp.out" 5<>"$work/qmp.in"
qemu-system-x86_64 -nodefaults -no-user-config -machine pc -m 256 -vga std -display none \
    -no-reboot -kernel "$kernel" -initrd "$work/initrd.gz" \
    -append 'console=ttyS0 nomodeset vga=normal consoleblank=0 panic=-1' \
    -serial "file:$work/kernel.log" -serial "pipe:$work/requests" \
    -chardev "pipe,id=qmp,path=$work/qmp" -mon chardev=qmp,mode=control \
    >"$work/qemu.log" 2>&1 &
qemu_pid=$!
pids+=("$qemu_pid")
# The serial port passes a line on byte by byte; serve_requests keeps what
# a wait that ran out took of one.
exec 3<>"$work/requests.out"

# qmp COMMAND: sends one QMP command and waits for its answer, which is
# left in $answer; the events in between are passed over.
qmp() {
    printf '%s\n' "$1" >&5
    while IFS= read -r -t 10 answer <&4; do
        case $answer in
            *'"return"'*) return 0 ;;
            *'"error"'*) return 1 ;;
        esac
    done
    return 1
}
hmp() { qmp "{\"execute\":\"human-monitor-command\",\"arguments\":{\"command-line\":\"$1\"}}"; }

IFS= read -r -t 20 answer <&4 && qmp '{"execute":"qmp_capabilities"}' ||
    fail "QEMU did not start"
version=$(qemu-system-x86_64 --version | head -n1)
note "terminal: the Linux console, under ${version% Copyright*}; keys by QMP send-key, screens from video memory"

terminal_alive() { kill -0 "$qemu_pid" 2>/dev/null; }
# It reads the cells themselves.
calibrate() { return 0; }

# press KEY...: each key once, in a row, as a PC keyboard sends it: the
# key's qcode, with the qcodes of its modifiers held.
press() {
    local key name keys qcode
    for key; do
        if [[ $key == alt+F* ]]; then
            echo "$0: $key switches to another console here: key_forms.txt says not-pressed" >&2
            return 1
        fi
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

# crtc INDEX: the CRTC's register INDEX, in $register.
crtc() {
    hmp "o/b 0x3d4 $1" && hmp 'i/b 0x3d5' && [[ $answer =~ =\ (0x[0-9a-f]+) ]] &&
        register=$((BASH_REMATCH[1]))
}

# read_shown DUMP: what the console shows, as a dump. The machine stops for
# the reading, so that the screen and the cursor are of one moment, and the
# CRTC's index register is put back as the kernel left it.
read_shown() {
    local index start cursor cursor_start cursor_end read=
    if qmp '{"execute":"stop"}' && hmp 'i/b 0x3d4' && [[ $answer =~ =\ (0x[0-9a-f]+) ]]; then
        index=${BASH_REMATCH[1]}
        crtc 0x0c && start=$((register << 8)) && crtc 0x0d && start=$((start | register)) &&
            crtc 0x0e && cursor=$((register << 8)) && crtc 0x0f && cursor=$((cursor | register)) &&
            crtc 0x0a && cursor_start=$register && crtc 0x0b && cursor_end=$register &&
            hmp "o/b 0x3d4 $index" &&
            qmp "{\"execute\":\"pmemsave\",\"arguments\":{\"val\":$((0xb8000)),\"size\":32768,\"filename\":\"$work/video-memory\"}}" &&
            read=1
    fi
    qmp '{"execute":"cont"}' && [[ -n $read ]] || {
        echo "could not read the console through QMP: $answer" >&2
        return 1
    }
    "$vga_text_screen" "$work/video-memory" "$start" "$cursor" "$cursor_start" "$cursor_end" "$1"
}

# What the machine says between the relay's runs (init), and each run.
deadline=$((SECONDS + boot_patience))
while :; do
    if ! IFS= read -r -t 1 -u 3 line; then
        terminal_alive || fail "the machine ended before it was done"
        ((SECONDS < deadline)) || fail "the machine did not go on within its time"
        continue
    fi
    case $line in
        "note "*) note "${line#note }" ;;
        "run "*)
            read -r _ locale glyphs <<<"$line"
            glyphs_option=()
            [[ $glyphs == ascii ]] && glyphs_option=(--glyphs ascii)
            note "run: the relay in the $locale locale, TERM=linux"
            serve_requests 3 "$work/run.txt" "$start_patience" "$run_patience" || failed=1
            cat "$work/run.txt" >>"$work/report"
            deadline=$((SECONDS + start_patience))
            ;;
        "ended 0") ;;
        "ended "*)
            note "FAILED: the relay $line"
            failed=1
            ;;
        finished) break ;;
        # After a run that failed, what is left of it.
        *) [[ -n $failed ]] || fail "the machine said what no driver knows: $line" ;;
    esac
done
finish
