#!/bin/sh
# The desktop host in a window: draws the sandbox scene, takes a screenshot through the console,
# and checks the picture. Skipped (77) without a display; `make test` runs under Xvfb.
# usage: desktop_screenshot.sh GAME CHECKER CONTENT WORKDIR
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 content=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
printf 'seconds 1.5\nscreenshot %s/shot.png\nclick /Canvas/Reverse\nframes 2\nscreenshot %s/shot.png\n' "$work" "$work" > "$work/script.txt"
"$game" --content "$content" --scene Sandbox --data-dir "$work/data" --width 1280 --height 720 --script "$work/script.txt" > "$work/out.jsonl" || {
  cat "$work/out.jsonl"; exit 1; }
grep -q '"cmd":"screenshot"' "$work/out.jsonl" || { cat "$work/out.jsonl"; exit 1; }
# The blue button at the lower right; sky at the top middle.
"$checker" "$work/shot.png" 1280 720 1030 640 31 118 220 40 640 150 90 140 220 40
