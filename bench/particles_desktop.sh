#!/bin/sh
# Frames per second and draw calls of 10 particle systems of 500 particles each in the desktop
# host under Xvfb's software renderer, and of the same scene with the systems switched off.
# usage: bench/particles_desktop.sh [SECONDS]   (from the project folder, after make build)
set -eu
seconds=${1:-5}
game=build/release/ravo-drive
for systems in on off; do
  script=$(mktemp)
  [ "$systems" = off ] && for i in 0 1 2 3 4 5 6 7 8 9; do echo "set /Fountain#$i:ParticleSystem.enabled false"; done > "$script"
  printf 'seconds 2\nstats\nseconds %s\nstats\n' "$seconds" >> "$script"
  out=$(xvfb-run -a -s "-screen 0 1280x720x24" "$game" --content bench/particles --scene Particles \
        --data-dir "$(mktemp -d)" --script "$script" 2>/dev/null | grep '"cmd":"stats"')
  rm -f "$script"
  echo "$out" | awk -v s="$systems" '
    { match($0, /"frame":[0-9]+/); f[NR] = substr($0, RSTART + 8, RLENGTH - 8) + 0
      match($0, /"realSeconds":[0-9.e+-]+/); t[NR] = substr($0, RSTART + 14, RLENGTH - 14) + 0
      match($0, /"drawCalls":[0-9]+/); d[NR] = substr($0, RSTART + 12, RLENGTH - 12) + 0 }
    END { if (NR >= 2) printf "10 x 500 particles %s: %.1f frames per second, %d draw calls a frame\n", s, (f[2] - f[1]) / (t[2] - t[1]), d[2] }'
done
