#!/bin/sh
# Runs a console play-through and checks replies.
# usage: check_replies.sh WHICH PATTERN [WHICH PATTERN ...] -- PROGRAM ARGS...
# WHICH is a command name (its last reply) or a script line number (the reply to that line).
# Fails when the program fails, or when that reply does not match the extended regular
# expression PATTERN.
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
  case "$cmd" in
    *[!0-9]*) key="\"cmd\":\"$cmd\"" ;;
    *) key="\"line\":$cmd," ;;
  esac
  reply=$(printf '%s\n' "$out" | grep "\"type\":\"reply\"" | grep "$key" | tail -n 1)
  printf '%s\n' "$reply" | grep -Eq -- "$pattern" || { echo "last \"$cmd\" reply does not match $pattern"; exit 1; }
done
