#!/bin/sh
# The gameplay scene in a window from a fresh store: once the fade is over, a screenshot of the
# first city's street shows the sky, the street, a building and the red first vehicle. Skipped
# (77) without a display; `make test` runs under Xvfb.
# usage: gameplay_screenshot.sh GAME CHECKER WORKDIR
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
printf 'seconds 2.5\nscreenshot %s/street.png\n' "$work" > "$work/script.txt"
"$game" --scene GamePlay --data-dir "$work/data" --width 1280 --height 720 --script "$work/script.txt" > "$work/out.jsonl" || {
  cat "$work/out.jsonl"; exit 1; }
grep -q '"cmd":"screenshot"' "$work/out.jsonl" || { cat "$work/out.jsonl"; exit 1; }
# Sky at the top middle and the red car the chase camera follows. (The street and the buildings are
# not checked by pixel: traffic, driven in real time here, may stand in front of them.)
"$checker" "$work/street.png" 1280 720 640 110 89 140 217 40 640 500 230 35 30 45
