#!/bin/sh
# What the rear-view mirror costs a desktop frame, under Xvfb's software renderer: the gameplay
# scene in the driver's seat, driving slowly from the start, in one process, in turns of SECONDS
# each: mirror on, mirror off (its RearViewMirror switched off, which switches its camera and
# picture off); ROUNDS rounds, so that the load of a shared machine falls on both cases alike.
# Prints each case's frames per second (over all its turns) and draw calls a frame, the mirror's
# own draw calls in the frames it draws, and its share of the frame time.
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
  grep '"text":"case \|"cmd":"stats"' | awk '
  /"text":"case / { match($0, /case [a-z]+/); c = substr($0, RSTART + 5, RLENGTH - 5); n = 0; next }
  { match($0, /"frame":[0-9]+/); f = substr($0, RSTART + 8, RLENGTH - 8) + 0
    match($0, /"realSeconds":[0-9.e+-]+/); t = substr($0, RSTART + 14, RLENGTH - 14) + 0
    match($0, /"drawCalls":[0-9]+/); d = substr($0, RSTART + 12, RLENGTH - 12) + 0
    m = match($0, /"Spion":[0-9]+/) ? substr($0, RSTART + 8, RLENGTH - 8) + 0 : -1
    if (c == "end") { if (m >= 0) { mirror += m; drawn++ } next }
    if (n == 0) { f0 = f; t0 = t } else { frames[c] += f - f0; time[c] += t - t0; calls[c] += d; turns[c]++ }
    n++ }
  END {
    split("on off", order, " ")
    names["on"] = "mirror on"; names["off"] = "mirror off"
    for (i = 1; i <= 2; i++) { c = order[i]
      printf "%-11s %6.1f frames per second, %5.1f ms a frame, %4.0f draw calls a frame\n", names[c], frames[c] / time[c], 1000 * time[c] / frames[c], calls[c] / turns[c] }
    printf "mirror      %4.0f draw calls in a frame it draws (drawn in %d of 4 frames)\n", drawn ? mirror / drawn : 0, drawn
    on = time["on"] / frames["on"]; off = time["off"] / frames["off"]
    printf "mirror on against off: %+.1f%% frame time\n", 100 * (on - off) / off }'
rm -f "$script"
