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
  awk -v cases="on off map" -v labels="minimap on,minimap off,map open" -v subject=minimap -f bench/case_turns.awk
rm -f "$script"
