#!/bin/sh
# Runs a console play-through and checks the last reply of named commands.
# usage: check_replies.sh CMD PATTERN [CMD PATTERN ...] -- PROGRAM ARGS...
# Fails when the program fails, or when the last reply of CMD does not match the extended
# regular expression PATTERN.
checks=""
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  checks="$checks$1	$2
"
  shift 2
done
shift
out=$("$@")
code=$?
printf '%s\n' "$out"
[ "$code" -eq 0 ] || { echo "play-through failed with exit code $code"; exit 1; }
printf '%s' "$checks" | while IFS='	' read -r cmd pattern; do
  reply=$(printf '%s\n' "$out" | grep "\"cmd\":\"$cmd\"" | tail -n 1)
  printf '%s\n' "$reply" | grep -Eq -- "$pattern" || { echo "last \"$cmd\" reply does not match $pattern"; exit 1; }
done
