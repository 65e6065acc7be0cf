#!/bin/sh
# The engine's modules run in the same order headless and on the desktop: the `engine` command
# of each host lists them as every frame phase calls them, and the desktop's list is the
# headless one with the desktop's painter added. Skipped (77) without a display; `make test`
# runs under Xvfb.
# usage: module_order.sh GAME WORKDIR
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
printf 'frames 2\nengine\n' > "$work/script.txt"
modules() {  # the host's module list, one name a line
  "$game" "$@" --data-dir "$work/data" --script "$work/script.txt" > "$work/out.jsonl" 2>/dev/null || {
    cat "$work/out.jsonl" >&2; exit 1; }
  sed -n 's/.*"cmd":"engine".*"modules":\[\([^]]*\)\].*/\1/p' "$work/out.jsonl" | tr -d '"' | tr ',' '\n'
}
headless=$(modules --headless) || exit 1
desktop=$(modules) || exit 1
echo "headless: $headless" | tr '\n' ' '; echo
echo "desktop:  $desktop" | tr '\n' ' '; echo
for slot in input renderer; do
  echo "$headless" | grep -qx "$slot" || { echo "headless has no $slot module"; exit 1; }
done
echo "$desktop" | grep -qx painter || { echo "the desktop has no painter module"; exit 1; }
[ "$(echo "$desktop" | grep -vx painter)" = "$headless" ] || { echo "the two hosts order their modules differently"; exit 1; }
