#!/bin/sh
# Frames per second of a scene in the desktop host under Xvfb's software renderer, at each
# quality level, optionally from a spot: console commands run first (a `place` of the player).
# Draw calls as OGRE counts them in the last frame: all of them (GUI and the copy of the scaled
# scene included), then those of the main camera and of the cameras drawing into textures (the
# minimap draws every second frame, so its share is 0 or its count).
# usage: bench/desktop_fps.sh [SCENE] [SECONDS] [SPOT NAME] [COMMANDS]
#        (from the project folder, after make build)
set -eu
scene=${1:-VehicleYard}
seconds=${2:-5}
spot=${3:-}
commands=${4:-}
game=build/release/ravo-drive
for quality in 0 1 2 3; do
  script=$(mktemp)
  printf '%s\nquality %s\nseconds 1\nstats\nseconds %s\nstats\n' "$commands" "$quality" "$seconds" > "$script"
  out=$(xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene "$scene" --data-dir "$(mktemp -d)" \
        --script "$script" 2>/dev/null | grep '"cmd":"stats"')
  rm -f "$script"
  echo "$out" | awk -v q="$quality" -v s="$scene${spot:+ at $spot}" '
    { match($0, /"frame":[0-9]+/); f[NR] = substr($0, RSTART + 8, RLENGTH - 8) + 0
      match($0, /"realSeconds":[0-9.e+-]+/); t[NR] = substr($0, RSTART + 14, RLENGTH - 14) + 0
      match($0, /"drawCalls":[0-9]+/); d[NR] = substr($0, RSTART + 12, RLENGTH - 12) + 0
      match($0, /"screenDrawCalls":[0-9]+/); m[NR] = substr($0, RSTART + 18, RLENGTH - 18) + 0
      x[NR] = 0  # the camera textures drawn this frame, summed over their names
      if (match($0, /"textureDrawCalls":\{[^}]*\}/)) {
        n = split(substr($0, RSTART + 20, RLENGTH - 21), parts, /[,:]/)
        for (i = 2; i <= n; i += 2) x[NR] += parts[i] } }
    END { if (NR >= 2) {
            printf "%s quality %d: %.1f frames per second, %d draw calls a frame\n", s, q, (f[2] - f[1]) / (t[2] - t[1]), d[2]
            printf "%s quality %d:   main camera %d draw calls, camera textures (map, minimap, mirror) %d\n", s, q, m[2], x[2] } }'
done
