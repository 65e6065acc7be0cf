#!/bin/sh
# What the minimap and the full-screen map cost a desktop frame, under Xvfb's software renderer:
# the gameplay scene driving slowly from the start, in one process, in turns of SECONDS each:
# minimap on, minimap off (its camera and its image switched off), map open; ROUNDS rounds, so
# that the load of a shared machine falls on every case alike. Prints each case's frames per
# second (over all its turns), its draw calls a frame, and the minimap's share of the frame time.
# usage: bench/desktop_map.sh [SECONDS] [ROUNDS]   (from the project folder, after make build)
set -eu
seconds=${1:-3}
rounds=${2:-8}
game=build/release/ravo-drive
script=$(mktemp)
{
  printf 'load GamePlay\nseconds 1\naxis Vertical 0.3\nseconds 1\n'
  i=0
  while [ "$i" -lt "$rounds" ]; do
    printf 'log "case on"\nstats\nseconds %s\nstats\n' "$seconds"
    printf 'set /KameraMinimap:Camera.enabled false\nset /Canvas/Minimap:Image.enabled false\nframes 1\n'
    printf 'log "case off"\nstats\nseconds %s\nstats\n' "$seconds"
    printf 'set /KameraMinimap:Camera.enabled true\nset /Canvas/Minimap:Image.enabled true\n'
    printf 'call /Manager:GameManager TampilMap\nframes 1\n'
    printf 'log "case map"\nstats\nseconds %s\nstats\n' "$seconds"
    printf 'call /Manager:GameManager TutupMap\nframes 1\n'
    i=$((i + 1))
  done
} > "$script"
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$(mktemp -d)" --script "$script" 2>/dev/null |
  grep '"text":"case \|"cmd":"stats"' | awk '
  /"text":"case / { match($0, /case [a-z]+/); c = substr($0, RSTART + 5, RLENGTH - 5); n = 0; next }
  { match($0, /"frame":[0-9]+/); f = substr($0, RSTART + 8, RLENGTH - 8) + 0
    match($0, /"realSeconds":[0-9.e+-]+/); t = substr($0, RSTART + 14, RLENGTH - 14) + 0
    match($0, /"drawCalls":[0-9]+/); d = substr($0, RSTART + 12, RLENGTH - 12) + 0
    if (n == 0) { f0 = f; t0 = t } else { frames[c] += f - f0; time[c] += t - t0; calls[c] += d; turns[c]++ }
    n++ }
  END {
    split("on off map", order, " ")
    names["on"] = "minimap on"; names["off"] = "minimap off"; names["map"] = "map open"
    for (i = 1; i <= 3; i++) { c = order[i]
      printf "%-12s %6.1f frames per second, %5.1f ms a frame, %4.0f draw calls a frame\n", names[c], frames[c] / time[c], 1000 * time[c] / frames[c], calls[c] / turns[c] }
    on = time["on"] / frames["on"]; off = time["off"] / frames["off"]
    printf "minimap share of the frame: %.1f%%\n", 100 * (on - off) / on }'
rm -f "$script"
