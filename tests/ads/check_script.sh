#!/bin/sh
# Runs a console script and checks the game's output against the script's own expectations:
#   #> TEXT    a later output line holds TEXT (these are matched in order)
#   #!> TEXT   no output line holds TEXT between the expectations before and after it
# Usage: check_script.sh SCRIPT PROGRAM [ARGS...]   (the script is passed as --script SCRIPT)
script=$1
shift
out=$("$@" --script "$script")
code=$?
printf '%s\n' "$out"
[ "$code" -eq 0 ] || { echo "check_script: exit $code, wanted 0"; exit 1; }
printf '%s\n' "$out" | awk -v script="$script" '
function advance() { from = pos; while (pos <= n && kind[pos] == "never") pos++ }
BEGIN {
  while ((getline line < script) > 0) {
    if (substr(line, 1, 3) == "#> ") { kind[++n] = "want"; text[n] = substr(line, 4) }
    else if (substr(line, 1, 4) == "#!> ") { kind[++n] = "never"; text[n] = substr(line, 5) }
  }
  pos = 1
  advance()
}
{
  for (k = from; k < pos; k++)
    if (index($0, text[k])) { print "check_script: unwanted \"" text[k] "\" in " $0; bad = 1 }
  while (pos <= n && index($0, text[pos])) { pos++; advance() }
}
END {
  if (pos <= n) { print "check_script: missing, in order: " text[pos]; bad = 1 }
  exit bad
}'
