#!/bin/sh
# The menu in a window: opens the picture chooser on a folder with a broken file and a picture,
# paints the vehicle on show with the picture, and checks the pixels of both screenshots. Skipped (77) without a display; `make test` runs under Xvfb.
# usage: menu_screenshot.sh GAME CHECKER PAINTER WORKDIR
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 painter=$3 work=$4
rm -rf "$work" && mkdir -p "$work/pictures"
"$painter" "$work/pictures/paint.png" || exit 1
echo "not a picture" > "$work/pictures/notes.png"
printf 'seconds 1.5\ncall /MenuManager:MenuManager CariGambarBody\nseconds 1\nscreenshot %s/chooser.png\npick paint.png\nseconds 0.5\nscreenshot %s/menu.png\n' "$work" "$work" > "$work/script.txt"
"$game" --scene GameMenu --data-dir "$work/data" --pictures-dir "$work/pictures" --width 1280 --height 720 \
  --script "$work/script.txt" > "$work/out.jsonl" || { cat "$work/out.jsonl"; exit 1; }
[ "$(grep -c '"cmd":"screenshot"' "$work/out.jsonl")" -eq 2 ] || { cat "$work/out.jsonl"; exit 1; }
# The chooser's grid: the broken file (first by name) as a dark red tile, the picture's green one.
"$checker" "$work/chooser.png" 1280 720 215 180 115 25 25 30 430 200 20 230 60 40 || exit 1
# The orange PLAY button (above the banner), and the vehicle's body in the picture's green.
"$checker" "$work/menu.png" 1280 720 900 604 255 133 20 40 560 372 20 230 60 40
