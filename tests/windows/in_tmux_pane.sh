#!/bin/sh
# in_tmux_pane.sh COMMAND [ARGUMENT...]: runs a command in a tmux pane of
# 80x25 with its cursor homed, so that a Windows program run by it under
# wine gets a console of that size; the command's output (sent to a file,
# so that it does not draw over the console) and exit status are its own.
set -eu
run=$(mktemp -d)
socket="rere-pane-$$"
end() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$run"
}
trap end EXIT
trap 'exit 143' TERM INT HUP

quoted=""
for argument in "$@"; do
  quoted="$quoted '$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")'"
done
cat >"$run/pane" <<PANE
printf '\033[H'
$quoted >"$run/output" 2>&1
echo \$? >"$run/status"
tmux -L "$socket" wait-for -S ended
PANE

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 "sh '$run/pane'"
tmux -L "$socket" wait-for ended
cat "$run/output"
exit "$(cat "$run/status")"
