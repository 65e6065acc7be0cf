#!/bin/sh
# The gameplay scene in a window, started from the menu as the game starts: a night street with
# the headlights on (dark sky, lit tail-light glass, a street lamp's warm pool on the pavement),
# and the interstitial that covers the game 1 s after a delivered cargo. Skipped (77) without a
# display; `make test` runs under Xvfb. The game runs on a copy of CONTENT whose advertising
# network fills every load, so the interstitial is there to be seen.
# usage: jobs_screenshots.sh GAME CHECKER WORKDIR CONTENT
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 work=$3 content=$4
rm -rf "$work" && mkdir -p "$work"
cp -r "$content" "$work/content" &&
  sed -i 's/"adFillRate": *"[0-9.]*"/"adFillRate": "1"/' "$work/content/project.json" &&
  grep -q '"adFillRate": "1"' "$work/content/project.json" || { echo "no fill rate to set in $content"; exit 1; }
cat > "$work/night.txt" <<SCRIPT
frames 2
load GamePlay
seconds 0.5
set /Sky:SkyClock.hour 21
click /Canvas/PanelSembunyi/PanelTopMenu/TombolLampu
seconds 2.5
screenshot $work/night.png
SCRIPT
cat > "$work/interstitial.txt" <<SCRIPT
frames 2
load GamePlay
seconds 1.5
place /Hatchback 0 0.7 628 0
seconds 0.5
click /Canvas/PanelSembunyi/ButtonPickup
frames 2
place /Hatchback 475.3 0.7 436.4 90
seconds 0.5
click /Canvas/PanelSembunyi/ButtonPut
seconds 1.3
ad
screenshot $work/interstitial.png
SCRIPT
for shot in night interstitial; do
  "$game" --content "$work/content" --data-dir "$work/data-$shot" --width 1280 --height 720 --script "$work/$shot.txt" > "$work/$shot.jsonl" || {
    cat "$work/$shot.jsonl"; exit 1; }
  grep -q '"cmd":"screenshot"' "$work/$shot.jsonl" || { cat "$work/$shot.jsonl"; exit 1; }
done
grep -q '"cmd":"ad","value":{"banner":true,"closeButton":false,"fullScreen":true}' "$work/interstitial.jsonl" || {
  cat "$work/interstitial.jsonl"; exit 1; }
# Night sky at the top middle, the red tail-light bar of the car ahead, the lamp's pool on the
# pavement at the right.
"$checker" "$work/night.png" 1280 720 640 110 5 8 20 15 640 521 230 9 10 40 1060 480 162 154 105 40 || exit 1
# The house interstitial's blue card all over the screen.
"$checker" "$work/interstitial.png" 1280 720 640 600 51 140 242 12 200 400 51 140 242 12
