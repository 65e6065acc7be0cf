#!/bin/sh
# The immediate-mode pass shows in the frame that drew it: the advertising test panel is turned on
# between two frames, and the screenshot of the very next frame must hold its buttons.
# Skipped (77) without a display; `make test` runs under Xvfb.
# usage: gui_same_frame.sh GAME CHECKER CONTENT WORKDIR
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 content=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
printf 'frames 5\nset /AdManager1:AdManager1.isDebug true\nframes 1\nscreenshot %s/shot.png\n' "$work" > "$work/script.txt"
"$game" --content "$content" --scene ImmediateGui --data-dir "$work/data" --width 640 --height 360 \
  --script "$work/script.txt" > "$work/out.jsonl" || { cat "$work/out.jsonl"; exit 1; }
grep -q '"cmd":"screenshot"' "$work/out.jsonl" || { cat "$work/out.jsonl"; exit 1; }
# The dark "Load Full" button at the top left; the sky beside the panel.
"$checker" "$work/shot.png" 640 360 25 55 41 54 73 25 400 300 89 140 217 25
