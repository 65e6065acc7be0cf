#!/bin/sh
# The boat under way in the test harbour, drawn by the desktop host: the water surface and the
# spume behind the propeller are on the picture. Skipped (77) without a display.
# usage: boat_screenshot.sh GAME CHECKER CONTENT WORKDIR
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 content=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
printf 'set /Sea:SensorLaut.enabled false\naxis Vertical 1\nseconds 3\nscreenshot %s/boat.png\nget /Boat/Spume:ParticleSystem.emitting\n' "$work" > "$work/script.txt"
"$game" --content "$content" --scene Harbour --data-dir "$work/data" --width 640 --height 360 --script "$work/script.txt" > "$work/out.jsonl" 2>/dev/null || {
  cat "$work/out.jsonl"; exit 1; }
grep -q '"cmd":"screenshot"' "$work/out.jsonl" || { cat "$work/out.jsonl"; exit 1; }
grep -q '"cmd":"get".*"value":true' "$work/out.jsonl" || { echo "the spume is not emitting"; exit 1; }
echo "picture: $work/boat.png"
# Deep water at the lower left, sky at the top middle, spume (lighter than the water) just astern.
"$checker" "$work/boat.png" 640 360 20 340 34 78 125 20 320 20 90 140 217 45 322 198 66 100 132 20
