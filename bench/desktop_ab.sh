#!/bin/sh
# Draw calls and frames per second of two builds back to back at the three spots of
# bench/desktop_fps.sh, quality 0 and 3: bench/desktop_ab.sh OLD NEW [ROUNDS], OLD and NEW the
# programs (or scripts running them with their --content). Draw calls are the mean of eight
# samples half a second apart (walkers, train and traffic move in real time); frames per second
# over the four seconds. PRE: console commands run first (e.g. traffic off).
old=$1 new=$2 rounds=${3:-1}
run() {  # binary quality commands
  script=$(mktemp)
  { printf "%s\n%s\nquality %s\nseconds 1\n" "${PRE:-}" "$3" "$2"; for i in 1 2 3 4 5 6 7 8; do printf "stats\nseconds 0.5\n"; done; printf "stats\n"; } > "$script"
  xvfb-run -a -s "-screen 0 1280x720x24" "$1" --scene GamePlay --data-dir "$(mktemp -d)" --script "$script" 2>/dev/null |
    grep '"cmd":"stats"' | awk '
    { match($0, /"frame":[0-9]+/); f[NR] = substr($0, RSTART + 8, RLENGTH - 8) + 0
      match($0, /"realSeconds":[0-9.e+-]+/); t[NR] = substr($0, RSTART + 14, RLENGTH - 14) + 0
      match($0, /"drawCalls":[0-9]+/); d = substr($0, RSTART + 12, RLENGTH - 12) + 0; if (NR > 1) sum += d }
    END { printf "%.1f fps %.1f draws", (f[NR] - f[1]) / (t[NR] - t[1]), sum / (NR - 1) }'
  rm -f "$script"
}
for r in $(seq "$rounds"); do
  for spot in "city street|" "country road|place /Hatchback 598.8 1.2 150 155.2" "Lima station|place /Hatchback -300 1 -795 250"; do
    name=${spot%%|*} commands=${spot#*|}
    for q in 0 3; do
      echo "$name q$q: main $(run "$old" $q "$commands") | branch $(run "$new" $q "$commands")"
    done
  done
done
