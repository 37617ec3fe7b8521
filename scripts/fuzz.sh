#!/usr/bin/env bash
# scripts/fuzz.sh TARGET MINUTES
# Builds the fuzz targets (the linux-x64-fuzz preset, clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs TARGET (a folder of fuzz/ with a corpus: numbers, golden,
# binary, ...) for MINUTES on its corpus, in FUZZ_JOBS worker processes (4 unless set). What it
# finds is merged into fuzz/TARGET/corpus: inputs that reach new code, and every crash, leak or
# hang, which then fails scripts/test.sh until it is mended. Ends with one line: executions, new
# corpus files, findings; exit status 1 when there were findings.
set -uo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: scripts/fuzz.sh TARGET MINUTES; targets:" $(ls -d fuzz/*/corpus | cut -d/ -f2) >&2
  exit 2
}
[ $# -eq 2 ] || usage
target=$1 minutes=$2
[ -d "fuzz/$target/corpus" ] || usage
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || usage
./scripts/install-deps.sh || exit 2
if ! { cmake --preset linux-x64-fuzz >/dev/null &&
       cmake --build --preset linux-x64-fuzz -j "$(nproc)" >/dev/null; }; then
  echo "fuzz: the fuzz build failed" >&2; exit 2
fi

fuzzer=build/linux-x64-fuzz/fuzz/fuzz_$target
corpus=fuzz/$target/corpus
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/new" "$scratch/found"
workers=${FUZZ_JOBS:-4}
# -fork runs the workers as child processes; with -ignore_* it goes on after a finding, so that
# one run collects every finding of its time.
"$fuzzer" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time=$((minutes * 60)) -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$scratch/found/" "$scratch/new" "$corpus" >"$scratch/log" 2>&1
executions=$(grep -oE '^#[0-9]+' "$scratch/log" | tail -n 1 | tr -d '#')
before=$(ls "$corpus" | wc -l)
"$fuzzer" -merge=1 "$corpus" "$scratch/new" >/dev/null 2>&1
added=$(( $(ls "$corpus" | wc -l) - before ))
findings=0
for f in "$scratch"/found/*; do
  [ -e "$f" ] || continue
  cp "$f" "$corpus/$(basename "$f")"
  echo "finding: $corpus/$(basename "$f")"
  findings=$((findings + 1))
done
echo "fuzz $target: ${executions:-0} executions in $minutes min," \
  "$added new corpus files, $findings findings"
[ "$findings" -eq 0 ]
