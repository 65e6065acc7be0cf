#!/bin/sh
# Console lines a careless or hostile user may type, one game run each: every one must stop the
# script with an error reply that says what is wrong (exit 1), never crash or hang.
# CASES has one case a line: "EXPECTED TEXT | COMMAND;; COMMAND..." (# starts a comment);
# DEEP in a command stands for 100,000 nested arrays.
# usage: hostile_lines.sh CASES SCRATCH GAME [GAME_ARGS...]
set -u
cases=$1 scratch=$2
shift 2
rm -rf "$scratch"
mkdir -p "$scratch"
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "["; for (i = 0; i < 100000; i++) printf "]"; print "" }' >"$scratch/deep"
failed=0 n=0
while IFS= read -r line; do
  case $line in '#'*|'') continue ;; esac
  n=$((n + 1))
  want=${line%% | *}
  commands=${line#* | }
  printf '%s\n' "$commands" | sed 's/;; /\n/g' | awk 'NR == FNR { deep = $0; next } { gsub(/DEEP/, deep); print }' "$scratch/deep" - >"$scratch/script.txt"
  status=0
  timeout 20 "$@" --data-dir "$scratch/data$n" --script "$scratch/script.txt" >"$scratch/out.txt" 2>&1 || status=$?
  if [ $status -ne 1 ] || ! grep '"type":"error"' "$scratch/out.txt" | grep -qF -- "$want"; then
    echo "case $n (${commands%%DEEP*}...): exit $status, wanted 1 with an error saying: $want"
    grep -v '"type":"event"' "$scratch/out.txt" | cut -c1-300 | tail -3
    failed=1
  fi
done <"$cases"
[ $failed -eq 0 ] && echo "$n hostile lines refused, each with its reason"
exit $failed
