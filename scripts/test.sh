#!/usr/bin/env bash
# Builds and runs every test of every target: Linux x86-64 and i686 natively, Windows i686 and
# x86-64 under Wine, then the checks that need more than one target. Ends with one line
# "tests: N passed, N failed"; the exit status is non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh || exit 1

targets=(linux-x64 linux-x86 windows-x86 windows-x64 linux-x64-tsan linux-x64-ubsan linux-x64-native)
# The libFuzzer targets, each run for a bounded time on its corpus (fuzz/CMakeLists.txt); not a
# target of the cross-target check.
fuzz=(linux-x64-fuzz)
jobs=$(nproc)
passed=0 failed=0
summary=()

for t in "${targets[@]}" "${fuzz[@]}"; do
  echo "== $t"
  log=build/$t-ctest.log
  if ! { cmake --preset "$t" >/dev/null && cmake --build --preset "$t" -j "$jobs"; }; then
    summary+=("$t: build failed"); failed=$((failed + 1)); continue
  fi
  ctest --preset "$t" -j "$jobs" 2>&1 | tee "$log"
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    summary+=("$t: ctest ran no test"); failed=$((failed + 1)); continue
  fi
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  n=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + n - f)); failed=$((failed + f))
  summary+=("$t: $((n - f)) passed, $f failed")
done

# The Python package, installed and imported as a user does, on the Linux x86-64 build. Debian's
# interpreter: python3-numpy and python3-pytest are its packages (a python3 earlier on PATH may
# lack them).
echo "== python"
log=build/python-pytest.log
/usr/bin/python3 -m pytest -p no:cacheprovider tests/python --build build/linux-x64 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
last=$(tail -n 1 "$log")
count() { grep -oE "[0-9]+ $1" <<<"$last" | head -n 1 | cut -d' ' -f1; }
p=$(count passed); f=$(count failed); e=$(count error)
p=${p:-0}; f=$((${f:-0} + ${e:-0}))
# Any other non-zero exit (5: no test collected, 4: a usage error) is one failure more.
if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
passed=$((passed + p)); failed=$((failed + f)); summary+=("python: $p passed, $f failed")

# Checks across targets: every target's plug-ins against the golden results of the others.
if [ -x scripts/cross-target-check.sh ]; then
  echo "== cross-target"
  out=$(./scripts/cross-target-check.sh "${targets[@]}" 2>&1); echo "$out"
  line=$(grep -E '^cross-target: [0-9]+ passed, [0-9]+ failed' <<<"$out" | tail -n 1)
  if [ -n "$line" ]; then
    p=$(sed -E 's/.*: ([0-9]+) passed, ([0-9]+) failed.*/\1/' <<<"$line")
    f=$(sed -E 's/.*: ([0-9]+) passed, ([0-9]+) failed.*/\2/' <<<"$line")
    passed=$((passed + p)); failed=$((failed + f)); summary+=("cross-target: $p passed, $f failed")
  else
    failed=$((failed + 1)); summary+=("cross-target: did not run")
  fi
fi

echo
printf '%s\n' "${summary[@]}"
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
