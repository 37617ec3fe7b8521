#!/usr/bin/env bash
# run_fuzzer.sh FUZZER CORPUS SECONDS INPUT_SECONDS
# Runs a libFuzzer target for SECONDS on the committed CORPUS, which it reads and does not
# change (new inputs go to a scratch folder, removed afterwards). Every corpus file runs first,
# so a crash once found and committed stays a regression test. Exit status non-zero on a crash,
# a leak, a sanitizer report or an input that takes longer than INPUT_SECONDS.
set -uo pipefail
fuzzer=$1 corpus=$2 seconds=$3 input_seconds=$4
[ -x "$fuzzer" ] || { echo "no fuzzer $fuzzer" >&2; exit 1; }
[ -n "$(ls -A "$corpus" 2>/dev/null)" ] || { echo "empty or missing corpus $corpus" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/new" "$scratch/found"
"$fuzzer" -max_total_time="$seconds" -timeout="$input_seconds" -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$scratch/found/" "$scratch/new" "$corpus" \
  >"$scratch/log" 2>&1
status=$?
grep -v '^#[0-9]' "$scratch/log"
for f in "$scratch"/found/*; do
  [ -e "$f" ] || continue
  echo "finding: $(basename "$f"), the input in hex:"; od -An -tx1 "$f" | head -n 8
  status=1
done
exit "$status"
