#!/bin/sh
# The desktop host's window resized again and again, then switched to full screen and back with
# F11, with or without a window manager: the game lives through it and to its quit, lays its UI
# out for the window's real size each time (the blue button stays at the lower right corner) and
# draws at that size. Skipped (77) without a display; `make test` runs under Xvfb.
# usage: desktop_resize.sh GAME CHECKER CONTENT WORKDIR wm|nowm
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 checker=$2 content=$3 work=$4 manager=$5
for tool in xdotool xprop; do
  command -v $tool >/dev/null || { echo "$tool is missing: run tools/install-deps"; exit 1; }
done
rm -rf "$work" && mkdir -p "$work"
wm=""
if [ "$manager" = wm ]; then
  command -v evilwm >/dev/null || { echo "evilwm is missing: run tools/install-deps"; exit 1; }
  evilwm -fn fixed >"$work/wm.log" 2>&1 &  # "fixed" is the one font an X server always has
  wm=$!
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; do
    i=$((i + 1)); [ $i -le 100 ] || { echo "the window manager did not start"; cat "$work/wm.log"; exit 1; }
    sleep 0.1
  done
fi
game_pid=""
finish() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
}
trap finish EXIT

# A step waits for the window's new size, lets it draw, reads the screen size and takes a picture.
step() {
  printf 'wait log "window %sx%s" 60\nframes 3\nengine\nscreenshot %s/%s.png\n' "$1" "$2" "$work" "$3" >> "$work/script.txt"
}
printf 'frames 3\nscreenshot %s/start.png\n' "$work" > "$work/script.txt"
step 1024 768 a; step 800 480 b; step 1100 600 loop; step 1280 720 full; step 1100 600 back
echo quit >> "$work/script.txt"
"$game" --content "$content" --scene Sandbox --data-dir "$work/data" --width 1280 --height 600 \
  --script "$work/script.txt" > "$work/out.jsonl" 2> "$work/err.txt" &
game_pid=$!

# Waits (up to 60 s) for the game to have taken picture $1.
shot() {
  i=0
  while [ ! -s "$work/$1.png" ]; do
    kill -0 "$game_pid" 2>/dev/null || return 1
    i=$((i + 1)); [ $i -le 600 ] || return 1
    sleep 0.1
  done
}
fail() { echo "$1"; cat "$work/out.jsonl" "$work/err.txt"; exit 1; }
shot start || fail "the game did not start"
window=$(xdotool search --name "Ravo Drive" | head -n 1)
[ -n "$window" ] || fail "no game window"
xdotool windowsize "$window" 1024 768; shot a || fail "died after one resize"
xdotool windowsize "$window" 800 480; shot b || fail "died after two resizes"
for size in "640 400" "1200 700" "900 500" "1280 720" "700 600" "1100 600"; do
  xdotool windowsize "$window" $size
done
shot loop || fail "died in a resize loop"
xdotool mousemove --window "$window" 100 100 key F11; shot full || fail "no full screen (or the game died)"
xdotool key F11; shot back || fail "full screen did not end (or the game died)"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "the game exited with $code"

# The screen size the game laid out for, in the order of the steps; each picture at that size with
# the blue button near its lower right corner.
sizes=$(grep '"cmd":"engine"' "$work/out.jsonl" | sed 's/.*"height":\([0-9]*\),"width":\([0-9]*\).*/\2x\1/' | tr '\n' ' ')
[ "$sizes" = "1024x768 800x480 1100x600 1280x720 1100x600 " ] || fail "screen sizes: $sizes"
for shot_size in a:1024:768 b:800:480 loop:1100:600 full:1280:720 back:1100:600; do
  name=${shot_size%%:*} rest=${shot_size#*:}
  w=${rest%%:*} h=${rest#*:}
  "$checker" "$work/$name.png" "$w" "$h" $((w - 40)) $((h - 40)) 31 118 220 40 || fail "picture $name"
done
grep -q "full screen: $( [ "$manager" = wm ] && echo asked || echo 'no window manager')" "$work/out.jsonl" ||
  fail "full screen went the wrong way for '$manager'"
[ -z "$wm" ] || kill -0 "$wm" 2>/dev/null || fail "the window manager stopped during the test"
echo "resized, full screen and back ($manager): fine"
