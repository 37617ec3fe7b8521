#!/usr/bin/env bash
# How far the C library's exp depends on the target: on COUNT arguments (default a million)
# uniform in each range of bench/exp_ranges.h, how often the 64-bit and the 32-bit Linux C
# library's exp differ, and how often each misses the nearest double, which the frame's
# exponential returns (tests/exp checks it against MPFR). Builds libc_exp_values in the two
# benchmark presets' build folders.
#
#   scripts/libc-exp-agreement.sh [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

count=${1:-1000000}
targets=(linux-x64 linux-x86)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for t in "${targets[@]}"; do
  cmake --preset "bench-$t" >/dev/null
  cmake --build --preset "bench-$t" --target libc_exp_values exp_profile >/dev/null
done
build/bench-linux-x64/bench/exp_profile --ranges | while IFS= read -r range; do
  for t in "${targets[@]}"; do
    "build/bench-$t/bench/libc_exp_values" "$range" "$count" "$dir/$t"
  done
  python3 - "$range" "$dir/linux-x64" "$dir/linux-x86" <<'PY'
import array
import sys

name, wide, narrow = sys.argv[1:]


def pairs(path):
    """The C library's results and the frame's, in the order of the arguments."""
    v = array.array("d")
    with open(path, "rb") as f:
        v.frombytes(f.read())
    return v[0::2], v[1::2]


libc64, frame64 = pairs(wide)
libc32, frame32 = pairs(narrow)
if frame64 != frame32:
    sys.exit("%s: the frame's exponential differs between the targets" % name)
n = len(libc64)
differ = sum(a != b for a, b in zip(libc64, libc32))
miss64 = sum(a != b for a, b in zip(libc64, frame64))
miss32 = sum(a != b for a, b in zip(libc32, frame32))
share = lambda k: "%s (%.3f%%)" % (format(k, ","), 100.0 * k / n)
print("%s, %s arguments: the 64-bit and the 32-bit C library's exp differ on %s; the 64-bit one "
      "misses the nearest double on %s, the 32-bit one on %s" % (
          name, format(n, ","), share(differ), share(miss64), share(miss32)))
PY
done
