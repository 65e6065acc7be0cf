#!/bin/sh
# A second copy of the game on a data folder that a running copy uses: it says so and exits 2,
# and the running copy keeps its store and goes on.
# usage: second_copy.sh DATA_DIR GAME [GAME_ARGS...]
set -eu
data=$1
shift
rm -rf "$data"
mkdir -p "$data"
mkfifo "$data/commands"
"$@" --data-dir "$data" --script "$data/commands" >"$data/first.out" 2>&1 &
first=$!
exec 3>"$data/commands"
echo 'prefs set CarID int 4' >&3
echo 'log "first copy ready"' >&3
i=0
until grep -q "first copy ready" "$data/first.out"; do
  i=$((i + 1))
  [ $i -lt 500 ] || { echo "the first copy did not start"; cat "$data/first.out"; exit 1; }
  sleep 0.01
done
status=0
"$@" --data-dir "$data" --script /dev/null >"$data/second.out" 2>&1 || status=$?
echo 'expect prefs:CarID 4' >&3
exec 3>&-
wait $first || { echo "the first copy failed"; cat "$data/first.out"; exit 1; }
[ $status -eq 2 ] || { echo "the second copy exited with $status"; cat "$data/second.out"; exit 1; }
grep -q "another copy of the game (process $first) is using the data folder $data" "$data/second.out" ||
  { echo "the second copy did not say why:"; cat "$data/second.out"; exit 1; }
if grep -q '"type":"error"' "$data/first.out"; then echo "the first copy met an error"; cat "$data/first.out"; exit 1; fi
echo "the second copy was refused; the first went on"
