# shellcheck shell=bash
# The processes a driver starts, by process id, and their end on every way
# out: sourced by run_terminal.sh and by the drivers of their own. A driver
# adds each process it starts to pids.
pids=()

# Asks every process started to end, gives each five seconds, then kills it.
stop_started_processes() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null
    done
}
