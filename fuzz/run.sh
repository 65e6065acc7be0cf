#!/bin/sh
# Runs every fuzz target for a set time on corpora seeded from our own content (fuzz/seed_folders.txt)
# and from made pictures and store files. Findings land in BUILD/crashes/TARGET/; copy each into
# fuzz/regressions/TARGET/ once fixed, so the test suite replays it.
#   usage: fuzz/run.sh BUILD SECONDS [TARGET...]
set -eu
build=$1 seconds=$2
shift 2
targets=${*:-scene animation console picture store}
src=$(cd "$(dirname "$0")/.." && pwd)

seed_pictures() {
  "$build/fuzz/fuzz_picture_seeds" "$1/made"
}

# Small files: one good store, then the kinds of damage the store must survive.
seed_stores() {
  dir=$1/made
  mkdir -p "$dir"
  schema="CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','string')), value NOT NULL);"
  rows="INSERT INTO prefs VALUES('CarID','int',2),('Gambar2','string','pictures/Camera/paint.png'),('Kota','string','empat');"
  make_store() {
    rm -f "$dir/$1"
    sqlite3 "$dir/$1" "PRAGMA page_size=512; $2"
  }
  make_store good "$schema $rows PRAGMA user_version=1;"
  make_store newer "$schema $rows PRAGMA user_version=2;"
  make_store other_schema "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('CarID','2');"
  make_store bad_row "$schema INSERT INTO prefs VALUES('CarID','int','two'); PRAGMA user_version=1;"
  make_store other_table "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('hello');"
  make_store trigger "$schema $rows CREATE TRIGGER keep BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END;"
  head -c 700 "$dir/good" > "$dir/truncated"
}

status=0
for t in $targets; do
  corpus=$build/corpus/$t
  seeds=$build/seeds/$t
  crashes=$build/crashes/$t
  rm -rf "$seeds"
  mkdir -p "$corpus" "$seeds" "$crashes"
  grep "^$t " "$src/fuzz/seed_folders.txt" | while read -r _ folder; do
    cp -r "$src/$folder" "$seeds/$(echo "$folder" | tr / _)"
  done
  [ "$t" = picture ] && seed_pictures "$seeds"
  [ "$t" = store ] && seed_stores "$seeds"
  [ -d "$src/fuzz/regressions/$t" ] && cp -r "$src/fuzz/regressions/$t" "$seeds/regressions"
  case $t in
    scene) max_len=131072 ;;  # the largest scene file fits
    picture|store) max_len=65536 ;;
    *) max_len=16384 ;;
  esac
  dict=$src/fuzz/dictionaries/$t.dict
  [ -f "$dict" ] && dict_option=-dict=$dict || dict_option=
  echo "== fuzz_$t for $seconds s"
  # shellcheck disable=SC2086
  if ! "$build/fuzz/fuzz_$t" $dict_option -max_total_time="$seconds" -max_len=$max_len -rss_limit_mb=4096 -timeout=20 \
       -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$seeds" 2>"$build/fuzz_$t.log"; then
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^==[0-9]+==ERROR|^SUMMARY|Test unit written" "$build/fuzz_$t.log" || true
  echo "findings: $(ls "$crashes" | wc -l) in $crashes (log: $build/fuzz_$t.log)"
done
exit $status
