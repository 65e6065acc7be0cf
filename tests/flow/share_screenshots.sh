#!/bin/sh
# The camera button in a window, as a player uses it: two photos of the first city's street by
# day land in the pictures folder's album "RAVO" under unique names, each a picture of the frame
# without the controls (the sky shows where the top bar stands); the preview shows the photo
# with its share button, and the share panel offers the text, the folder and the picture.
# Skipped (77) without a display; `make test` runs under Xvfb.
# usage: share_screenshots.sh GAME CHECKER WORKDIR
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cat > "$work/script.txt" <<SCRIPT
load GamePlay
seconds 2.5
set /Sky:SkyClock.hour 11
click /Canvas/TombolKamera
wait log "MyScreenshot_" 5
frames 2
screenshot $work/preview.png
click /Canvas/Preview/TombolShare
frames 2
screenshot $work/share_panel.png
click /SharePanel/Shade/Box/Copy
frames 1
get /SharePanel/Shade/Box/Status:Text.text
click /SharePanel/Shade/Box/Close
click /Canvas/Preview/TombolTutup
frames 1
click /Canvas/TombolKamera
wait log "MyScreenshot_" 5
frames 1
expect /Canvas:UiGroup.opacity 1
SCRIPT
"$game" --language en --data-dir "$work/data" --pictures-dir "$work/pictures" --width 1280 --height 720 \
  --script "$work/script.txt" > "$work/out.jsonl" || { cat "$work/out.jsonl"; exit 1; }
fail() { cat "$work/out.jsonl"; echo "$1"; exit 1; }
grep '"kind":"share"' "$work/out.jsonl" | grep '"what":"shared"' | grep '"mimeType":"image/png"' |
  grep '"subject":"Best Game Android"' | grep -q '"text":"Please Download Nowhttps://' ||
  fail "no share event"
grep -q '"value":"Copied to the clipboard"' "$work/out.jsonl" || fail "not copied"
shots=$(ls "$work/pictures/RAVO")
[ "$(printf '%s\n' "$shots" | grep -cE '^MyScreenshot_[0-9]{2}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}(-[0-9]+)?\.jpg$')" -eq 2 ] ||
  fail "album holds: $shots"
for shot in $shots; do
  # The sky above the street where the top bar stands, and the road where the brake button is.
  "$checker" "$work/pictures/RAVO/$shot" 1280 720 640 35 89 140 217 30 1040 560 97 103 115 25 || exit 1
done
# The preview over the game: the photo's sky in its top middle; the share panel's box.
"$checker" "$work/preview.png" 1280 720 640 180 89 140 217 40 || exit 1
"$checker" "$work/share_panel.png" 1280 720 640 300 31 36 46 15 || exit 1
