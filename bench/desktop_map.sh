#!/bin/sh
# What the minimap and the full-screen map cost a desktop frame, under Xvfb's software renderer:
# the gameplay scene driving at the start, with the minimap on, with it off (its camera and its
# image switched off), and with the map open. Frames per second and draw calls a frame; each
# case run ROUNDS times, one process each, alternating.
# usage: bench/desktop_map.sh [SECONDS] [ROUNDS]   (from the project folder, after make build)
set -eu
seconds=${1:-6}
rounds=${2:-3}
game=build/release/ravo-drive
off='set /KameraMinimap:Camera.enabled false
set /Canvas/Minimap:Image.enabled false'
map='call /Manager:GameManager TampilMap'
run() {  # NAME COMMANDS
  script=$(mktemp)
  printf 'load GamePlay\nseconds 1\naxis Vertical 0.5\n%s\nseconds 1\nstats\nseconds %s\nstats\n' "$2" "$seconds" > "$script"
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$(mktemp -d)" --script "$script" 2>/dev/null |
    grep '"cmd":"stats"' | awk -v name="$1" '
    { match($0, /"frame":[0-9]+/); f[NR] = substr($0, RSTART + 8, RLENGTH - 8) + 0
      match($0, /"realSeconds":[0-9.e+-]+/); t[NR] = substr($0, RSTART + 14, RLENGTH - 14) + 0
      match($0, /"drawCalls":[0-9]+/); d[NR] = substr($0, RSTART + 12, RLENGTH - 12) + 0 }
    END { if (NR >= 2) printf "%-12s %6.1f frames per second, %4d draw calls a frame\n", name, (f[2] - f[1]) / (t[2] - t[1]), d[2] }'
  rm -f "$script"
}
i=0
while [ "$i" -lt "$rounds" ]; do
  run "minimap on" ""
  run "minimap off" "$off"
  run "map open" "$map"
  i=$((i + 1))
done
