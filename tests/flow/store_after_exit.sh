#!/bin/sh
# The store as another program sees it once the game has exited: menu use writes it, sqlite3 reads
# the file in a second process (rows and integrity), and a second game start reads it back.
# usage: store_after_exit.sh DATA_DIR WRITES_SCRIPT READS_SCRIPT GAME [GAME_ARGS...]
set -eu
data=$1 writes=$2 reads=$3
shift 3
rm -rf "$data"
"$@" --data-dir "$data" --script "$writes" >/dev/null || { echo "menu use failed"; exit 1; }
file="$data/prefs.sqlite3"
[ -f "$file" ] || { echo "no store at $file"; exit 1; }

check=$(sqlite3 "$file" "PRAGMA integrity_check;")
[ "$check" = "ok" ] || { echo "integrity_check of $file: $check"; exit 1; }

rows=$(sqlite3 -separator '=' "$file" "SELECT key, kind, value FROM prefs ORDER BY key;")
expected="Car0=int=3
CarID=int=2
FirstRun=int=3
Gambar2=string=$PWD/pictures/Camera/paint.png
Graphic=string=High
Kota=string=empat
Setir=string=Tilt
Traffic=string=Low"
if [ "$rows" != "$expected" ]; then
  printf 'the store holds:\n%s\nexpected:\n%s\n' "$rows" "$expected"
  exit 1
fi
"$(dirname "$0")/with_pictures.sh" "$reads" "$@" --data-dir "$data" >/dev/null || { echo "reading back failed"; exit 1; }
echo "store read back by sqlite3 and by the game"
