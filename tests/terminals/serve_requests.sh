# shellcheck shell=bash
# shellcheck disable=SC2154 # the variables the driver sets, named below
# The driver's side of the relay's request channel (doc/terminal-matrix.md),
# for a driver written in bash: sourced by run_terminal.sh, and by any
# driver of its own that reads the requests as they are.
#
# The driver defines, before it calls serve_requests:
#   calibrate            reads the calibration screen the window shows now
#                        (a driver that reads cells directly does nothing)
#   press KEY...         presses each key once, in a row, as fast as it can
#   read_shown DUMP      writes what the window shows now to DUMP, in the
#                        fixtures' format
#   terminal_alive       whether the terminal still runs
# and sets $screen_check (the built tool), $work (a folder of its own),
# $report (where the report is kept at the end: a screen that did not show
# is kept beside it, as text and as $picture, if that names a picture) and
# glyphs_option (screen_check's --glyphs option, or nothing).
#
# serve_requests FD REPORT START RUN
#   Handles the requests read from descriptor FD one at a time until "done",
#   writing what it finds to REPORT.
#   START and RUN are the seconds the relay may take to send its first
#   request and to finish. Returns 0 when the relay passed and every screen
#   the terminal showed matched.

# Seconds a show request reads the window before it gives up.
show_patience=20

# show FIXTURE CELLS [--glyphs ascii]: reads the window until it shows
# FIXTURE, as screen_check compares, or show_patience seconds pass.
show() {
    local fixture=$1 cells=$2 dump=$work/shown.txt differences=$work/differences.txt
    shift 2
    local deadline=$((SECONDS + show_patience))
    while :; do
        if read_shown "$dump" 2>"$work/read.log" &&
            "$screen_check" "$@" "$fixture" "$dump" "$cells" >"$differences" 2>&1; then
            echo "shows $fixture" >>"$report_file"
            return 0
        fi
        if ((SECONDS >= deadline)); then
            {
                echo "FAILED: the terminal does not show $fixture"
                cat "$work/read.log" "$differences"
            } >>"$report_file"
            keep_failed_screen "$fixture"
            return 1
        fi
        sleep 0.1
    done
}

# Keeps what the window showed when a show failed, beside the report.
keep_failed_screen() {
    local kept=${report%.txt}.$1
    cp "$work/shown.txt" "$kept.txt" 2>/dev/null
    if [[ -n ${picture-} && -s $picture ]]; then
        cp "$picture" "$kept.${picture##*.}"
        # And what the picture was read by.
        [[ -s $work/calibration.ppm ]] && cp -n "$work/calibration.ppm" "${report%.txt}.calibration.ppm"
    fi
    return 0
}

serve_requests() {
    local channel=$1 start=$3 run=$4 request deadline piece partial=
    report_file=$2
    : >"$report_file"
    deadline=$((SECONDS + start))
    local started=
    while :; do
        if ((SECONDS >= deadline)); then
            if [[ -z $started ]]; then
                echo "FAILED: the relay did not start within $start s" >>"$report_file"
            else
                echo "FAILED: the run took longer than $run s" >>"$report_file"
            fi
            return 1
        fi
        # A read that times out keeps what it took of a line in piece, and
        # the rest of that line comes with the next read.
        if ! IFS= read -r -t 1 -u "$channel" piece; then
            partial+=$piece
            if ! terminal_alive; then
                echo "FAILED: the terminal ended before the relay was done" >>"$report_file"
                return 1
            fi
            continue
        fi
        request=$partial$piece
        partial=
        if [[ -z $started ]]; then
            started=1
            deadline=$((SECONDS + run))
        fi
        case $request in
            done) break ;;
            calibrate) calibrate || echo "FAILED: could not read the calibration screen" >>"$report_file" ;;
            "press "*)
                # shellcheck disable=SC2086 # the keys are words
                press ${request#press } || echo "FAILED: could not press ${request#press }" >>"$report_file"
                ;;
            "show "*)
                # shellcheck disable=SC2086 # a fixture and a cell set
                show ${request#show } "${glyphs_option[@]}"
                ;;
            note | "note "*)
                request=${request#note}
                echo "${request# }" >>"$report_file"
                ;;
            *) echo "FAILED: the relay asked for what no driver does: $request" >>"$report_file" ;;
        esac
    done
    grep -qx 'result: passed' "$report_file" && ! grep -q '^FAILED' "$report_file"
}
