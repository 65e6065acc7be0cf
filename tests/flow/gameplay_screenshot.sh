#!/bin/sh
# The gameplay scene in a window from a fresh store: once the fade is over, screenshots of the
# first city's street by day and, with the sky clock set to 22:00, at night; then of a country
# road among the hills after a short drive, with traffic; then of the pause panel over it. Skipped (77) without a display;
# `make test` runs under Xvfb.
# usage: gameplay_screenshot.sh GAME CHECKER WORKDIR
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cat > "$work/script.txt" <<SCRIPT
seconds 2.5
screenshot $work/street.png
set /Sky:SkyClock.hour 22
seconds 0.5
screenshot $work/street_night.png
set /Sky:SkyClock.hour 11
place /Hatchback 598.8 1.2 150 155
seconds 0.5
axis Vertical 1
seconds 3
axis Vertical 0
seconds 3
screenshot $work/country_road.png
key down Escape
frames 1
key up Escape
frames 2
screenshot $work/pause.png
SCRIPT
"$game" --scene GamePlay --data-dir "$work/data" --width 1280 --height 720 --script "$work/script.txt" > "$work/out.jsonl" || {
  cat "$work/out.jsonl"; exit 1; }
[ "$(grep -c '"cmd":"screenshot"' "$work/out.jsonl")" -eq 4 ] || { cat "$work/out.jsonl"; exit 1; }
# Sky at the top middle and the red roof of the car the chase camera follows (above its rear window). (The street and the buildings are
# not checked by pixel: traffic, driven in real time here, may stand in front of them.)
"$checker" "$work/street.png" 1280 720 640 110 89 140 217 40 640 415 230 35 30 45 || exit 1
# The night sky, and the car's roof in the moonlight and the nearest street lamps' light.
"$checker" "$work/street_night.png" 1280 720 640 110 5 8 20 20 640 415 110 15 13 30 || exit 1
# Day again: the sky, the asphalt below the car and the grass beside the road.
"$checker" "$work/country_road.png" 1280 720 640 110 89 140 217 40 400 690 98 104 117 35 60 300 147 179 133 40 || exit 1
# Paused: the panel's box and its Resume button in the middle, the sky dimmed behind them.
"$checker" "$work/pause.png" 1280 720 460 230 20 20 26 25 520 320 41 51 77 25 640 110 40 63 98 25
