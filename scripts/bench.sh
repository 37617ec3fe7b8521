#!/usr/bin/env bash
# Builds the benchmarks for Linux x86-64 and i686 (release, in build/bench-linux-x64 and
# build/bench-linux-x86), runs each once with interleaved repetitions, then the exponential's
# plain summing loop (exp_tight_loop) as a cross-check, profiles the exponential under callgrind,
# and writes the figures, the profiles, the goals and whether they are met to
# docs/benchmarks.md. About five minutes; run it on a quiet machine (the load average is
# recorded). TALVO_BENCH_REPETITIONS overrides the 10 repetitions, TALVO_JOBS the build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

reps=${TALVO_BENCH_REPETITIONS:-10}
targets=(linux-x64 linux-x86)
load() { cut -d' ' -f1-3 /proc/loadavg; }

# profile TARGET: callgrind's count of the instructions of each function, per call of either
# exponential on each of the ranges of bench/exp_ranges.h, collected inside the loop only.
calls=1000000
profile() {
  local dir=build/bench-$1/exp-profile program=build/bench-$1/bench/exp_profile
  rm -rf "$dir" && mkdir -p "$dir"
  printf 'range\tfunction\tcalls\tfile\n' > "$dir/index.tsv"
  "$program" --ranges | while IFS= read -r range; do
    for f in frame libc; do
      local file="$f-${range// /-}.callgrind"
      valgrind --tool=callgrind --toggle-collect='*Run(*' --compress-strings=no --compress-pos=no \
        --callgrind-out-file="$dir/$file" "$program" "$f" "$range" "$calls" >/dev/null 2>"$dir/$file.log"
      printf '%s\t%s\t%s\t%s\n' "$range" "$f" "$calls" "$file" >> "$dir/index.tsv"
    done
  done
  profiles+=(--exp-profile "$1=$dir")
}

before=$(load)
results=()
profiles=()
tight=()
for t in "${targets[@]}"; do
  echo "== $t"
  cmake --preset "bench-$t" >/dev/null
  cmake --build --preset "bench-$t" -j "${TALVO_JOBS:-$(nproc)}" >/dev/null
  out=build/bench-$t/results.json
  "build/bench-$t/bench/talvo_bench" --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out" --benchmark_out_format=json >/dev/null
  results+=("$t=$out")
done
for t in "${targets[@]}"; do
  echo "== $t: tight loop"
  "build/bench-$t/bench/exp_tight_loop" 21 > "build/bench-$t/tight-loop.json"
  tight+=(--tight-loop "$t=build/bench-$t/tight-loop.json")
done
after=$(load)
for t in "${targets[@]}"; do
  echo "== $t: profile of the exponential"
  profile "$t"
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
hv=$(lscpu 2>/dev/null | sed -n 's/^Hypervisor vendor:[[:space:]]*//p')
machine="$cpu${hv:+ (virtual machine, $hv)}, $(uname -sr)"
mkdir -p docs
library=$(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || echo "(version unknown)")
python3 bench/report.py --machine "$machine" --load-before "$before" --load-after "$after" \
  --library "$library" --notes bench/analysis.md "${profiles[@]}" "${tight[@]}" "${results[@]}" > docs/benchmarks.md
# The Python package against the loader (Debian's interpreter, which has python3-numpy).
/usr/bin/python3 bench/calc_many.py --build build/bench-linux-x64 >> docs/benchmarks.md
# vdfhost table on generated tables of 10^4 to 10^6 rows (the Linux x86-64 build).
cmake --preset linux-x64 >/dev/null && cmake --build --preset linux-x64 -j "${TALVO_JOBS:-$(nproc)}" >/dev/null
{ echo; python3 bench/table_bench.py build/linux-x64; } >> docs/benchmarks.md
# Derivatives and integrals beside Calc, and the fit's evaluations with either Jacobian.
b=build/bench-linux-x64
{ echo; "$b/bench/calculus_bench" "$b" x64 so; echo
  "$b/bench/fit_bench" --markdown "$b/TalvoVDF_Kreisverkehr_4armigx64.so" "$b/TalvoVDF_Akcelik_ZWert3_UserVDFx64.so"
} >> docs/benchmarks.md
# plugin.fit beside scipy's least_squares on the same model (python3-scipy).
{ echo; /usr/bin/python3 bench/fit_scipy.py --build build/linux-x64; } >> docs/benchmarks.md
echo "wrote docs/benchmarks.md"
sed -n '/^## Goals/,/^## linux/p' docs/benchmarks.md | sed '$d'
