#!/bin/sh
# Frames per second of the desktop host under Xvfb's software renderer with a crowd in view:
# 100 walking pedestrians and 20 cyclists (the game's Pedestrian and Cyclist templates, carried
# round loops by waypoint movers) on a square in front of the camera, against the same square
# empty, at quality 2. The scene is written into a copy of the game's content for the run.
# usage: bench/crowd_fps.sh [SECONDS]   (from the project folder, after make build)
set -eu
seconds=${1:-5}
game=build/release/ravo-drive
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r content "$work/content"
for people in "0 0" "100 20"; do
  set -- $people
  python3 - "$work/content/scenes/Crowd.json" "$1" "$2" <<'PY'
import json, math, sys
path, walkers, cyclists = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
objects = [
    {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
     "components": [{"type": "Light", "kind": "Directional", "intensity": 1.1, "castsShadows": True}]},
    {"name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 12, -25], "rotation": [22, 0, 0]},
     "components": [{"type": "Camera", "fieldOfView": 60, "farClip": 500}, {"type": "AudioListener"}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": {"shape": "Plane", "size": [120, 1, 120]},
                                        "materials": ["Pavement"]}]}]
# Each person is its template written out whole, with a waypoint mover round its own loop.
templates = {k: json.load(open(path.replace("scenes/Crowd.json", "templates/%s.json" % k)))
             for k in ("Pedestrian", "Cyclist")}
for i in range(walkers + cyclists):
    a = i * 0.7
    c = [round(math.sin(a) * 25, 2), 1.1, round(15 + math.cos(a) * 25, 2)]
    r = 3 + i % 5
    kind = "Pedestrian" if i < walkers else "Cyclist"
    person = json.loads(json.dumps(templates[kind]))
    person["name"] = "%s%d" % (kind, i)
    person["transform"] = {"position": c}
    person["components"].append({"type": "WaypointMover", "speed": 1.3 if kind == "Pedestrian" else 4.0,
                                 "points": [[c[0] - r, 1.1, c[2] - r], [c[0] + r, 1.1, c[2] - r],
                                            [c[0] + r, 1.1, c[2] + r], [c[0] - r, 1.1, c[2] + r]]})
    objects.append(person)
json.dump({"objects": objects}, open(path, "w"))
PY
  script=$(mktemp)
  printf 'quality 2\nseconds 1\nstats\nseconds %s\nstats\n' "$seconds" > "$script"
  out=$(xvfb-run -a -s "-screen 0 1280x720x24" "$game" --content "$work/content" --scene Crowd \
        --data-dir "$work/data" --script "$script" 2>/dev/null | grep '"cmd":"stats"')
  rm -f "$script"
  echo "$out" | awk -v w="$1" -v c="$2" '
    { match($0, /"frame":[0-9]+/); f[NR] = substr($0, RSTART + 8, RLENGTH - 8) + 0
      match($0, /"realSeconds":[0-9.e+-]+/); t[NR] = substr($0, RSTART + 14, RLENGTH - 14) + 0
      match($0, /"drawCalls":[0-9]+/); d[NR] = substr($0, RSTART + 12, RLENGTH - 12) + 0 }
    END { if (NR >= 2) printf "%d walkers, %d cyclists: %.1f frames per second (%.1f ms a frame), %d draw calls a frame\n", w, c, (f[2] - f[1]) / (t[2] - t[1]), 1000 * (t[2] - t[1]) / (f[2] - f[1]), d[2] }'
done
