#!/bin/sh
# What the rear-view mirror costs a desktop frame, under Xvfb's software renderer: the gameplay
# scene in the driver's seat, driving slowly from the start, in one process, in turns of SECONDS
# each: mirror on, mirror off (its RearViewMirror switched off, which switches its camera and
# picture off); ROUNDS rounds, so that the load of a shared machine falls on both cases alike.
# Prints each case's frames per second (over all its turns) and draw calls a frame, the mirror's
# own draw calls in the frames it draws, and its share of the frame time (bench/case_turns.awk).
# usage: bench/desktop_mirror.sh [SECONDS] [ROUNDS] [COMMANDS]   (from the project folder, after make build)
#        COMMANDS: console lines run once in the driver's seat, e.g. "quality 0" or a mirror setting
set -eu
seconds=${1:-3}
rounds=${2:-8}
commands=${3:-}
game=build/release/ravo-drive
script=$(mktemp)
{
  printf 'load GamePlay\nseconds 1\n'
  printf 'click /Canvas/PanelSembunyi/PanelKontrol/PanelKamera/TombolKamera\n'
  printf 'click /Canvas/PanelSembunyi/PanelKontrol/PanelKamera/TombolKamera\n'
  printf '%s\naxis Vertical 0.3\nseconds 1\n' "$commands"
  i=0
  while [ "$i" -lt "$rounds" ]; do
    printf 'log "case on"\nstats\nseconds %s\nstats\n' "$seconds"
    printf 'set /MainCamera/Spion:RearViewMirror.enabled false\nframes 1\n'
    printf 'log "case off"\nstats\nseconds %s\nstats\n' "$seconds"
    printf 'set /MainCamera/Spion:RearViewMirror.enabled true\nframes 1\n'
    i=$((i + 1))
  done
  printf 'log "case end"\n'
  # The mirror's draw calls in frames it draws (with updateEvery > 1 not every frame does).
  i=0
  while [ "$i" -lt 4 ]; do printf 'frames 1\nstats\n'; i=$((i + 1)); done
} > "$script"
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$(mktemp -d)" --script "$script" 2>/dev/null |
  awk -v cases="on off" -v labels="mirror on,mirror off" -v subject=mirror -v texture=Spion -f bench/case_turns.awk
rm -f "$script"
