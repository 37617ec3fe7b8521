#!/usr/bin/env bash
# Builds and runs every test of every target: Linux x86-64 and i686 natively, Windows i686 and
# x86-64 under Wine, WebAssembly in Node, the sanitizer and native builds, the explorer page in
# headless chromium, then the checks that need more than one target: the cross-target
# comparison, the docs that scripts/dist.sh writes and the release (scripts/release-check.sh).
# Ends with one line "tests: N passed, N failed"; the exit status is non-zero when anything
# failed, and a test that did not run counts as failed.
#
#   scripts/test.sh              everything (TALVO_JOBS sets the parallel jobs, default nproc)
#   scripts/test.sh --preflight  only the checks made before anything is built
#
# Before anything is built, every file the checkout tracks must be there and every tracked file
# that starts with "#!" must be executable: a lost test file or run bit fails at once.
set -uo pipefail

# Every preset of scripts/targets.tsv, in its order. A ctest run that holds fewer tests than the
# preset defines (ctest -N), or skips one, fails. The cross-target check takes the plug-in
# platforms and the check builds, not the fuzz targets (each run for a bounded time on its
# corpus, fuzz/CMakeLists.txt) nor the page's build (checked against the Linux x86-64 golden
# files by its own tests, tests/wasm/).
# shellcheck source=targets.sh
source "$(dirname "${BASH_SOURCE[0]}")/targets.sh"

passed=0 failed=0
summary=()

# Tracked files that are missing, and tracked scripts without their run bit, one line each.
preflight() {
  local f bad=0
  if ! git ls-files --error-unmatch scripts/test.sh >/dev/null 2>&1; then
    echo "preflight: $(pwd) is not a git checkout; run the tests from a clone" >&2
    return 1
  fi
  while IFS= read -r f; do
    echo "preflight: $f is tracked but missing" >&2; bad=$((bad + 1))
  done < <(git ls-files --deleted)
  while IFS= read -r f; do
    [ -x "$f" ] && continue
    echo "preflight: $f is a script without its run bit (chmod +x $f)" >&2; bad=$((bad + 1))
  done < <(git ls-files -z | xargs -0 -r awk 'FNR == 1 { if (/^#!/) print FILENAME; nextfile }' 2>/dev/null)
  [ "$bad" -eq 0 ]
}

# verdict RAN FAILED SKIPPED DEFINED: prints "PASSED FAILED REASON" for one target's ctest run.
# RAN is empty when ctest printed no result line. Tests that should have run and did not count
# as failed; so does a preset that defines none.
verdict() {
  local ran=$1 f=$2 skipped=$3 defined=$4
  if [ -z "$ran" ] || [ "$defined" -eq 0 ]; then
    echo "0 $(( defined > 0 ? defined : 1 )) ctest ran no test (the preset defines $defined)"
  elif [ "$ran" -lt "$defined" ]; then
    echo "$((ran - f - skipped)) $((f + skipped + defined - ran)) ran $ran of the $defined tests defined"
  elif [ "$skipped" -gt 0 ]; then
    echo "$((ran - f - skipped)) $((f + skipped)) $skipped tests skipped"
  else
    echo "$((ran - f)) $f ok"
  fi
}

count() { # adds one verdict line to the totals and the summary
  local name=$1 p f reason
  read -r p f reason <<<"$2"
  passed=$((passed + p)); failed=$((failed + f))
  if [ "$reason" = ok ]; then
    summary+=("$name: $p passed, $f failed")
  else
    summary+=("$name: $p passed, $f failed: $reason")
  fi
}

run_target() {
  local t=$1 log defined line ran="" f=0 skipped
  echo "== $t"
  log=build/$t-ctest.log
  if ! { cmake --preset "$t" >/dev/null && cmake --build --preset "$t" -j "$jobs"; }; then
    summary+=("$t: build failed"); failed=$((failed + 1)); return 1
  fi
  defined=$(ctest --preset "$t" -N 2>/dev/null | sed -n 's/^Total Tests: //p')
  ctest --preset "$t" -j "$jobs" 2>&1 | tee "$log"
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    ran=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  fi
  skipped=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log")
  count "$t" "$(verdict "$ran" "$f" "$skipped" "${defined:-0}")"
}

# tally NAME OUTPUT: adds the line "NAME: N passed, N failed" that a check script ends with to
# the totals; a script that did not print it counts as one failure.
tally() {
  local name=$1 line p f
  line=$(grep -E "^$name: [0-9]+ passed, [0-9]+ failed" <<<"$2" | tail -n 1)
  if [ -z "$line" ]; then
    failed=$((failed + 1)); summary+=("$name: did not run"); return
  fi
  p=$(sed -E 's/.*: ([0-9]+) passed, ([0-9]+) failed.*/\1/' <<<"$line")
  f=$(sed -E 's/.*: ([0-9]+) passed, ([0-9]+) failed.*/\2/' <<<"$line")
  passed=$((passed + p)); failed=$((failed + f)); summary+=("$name: $p passed, $f failed")
}

# Every target's plug-ins against the golden tables of Linux x86-64.
cross_target() {
  local out
  echo "== cross-target"
  out=$(./scripts/cross-target-check.sh "$@" 2>&1); echo "$out"
  tally cross-target "$out"
}

# The release as a modeller receives it: built again in another folder to the same bytes, the
# released binaries the tested ones, the unpacked archives checked and verified.
release_check() {
  local out
  echo "== release"
  out=$(TALVO_JOBS=$jobs ./scripts/release-check.sh 2>&1); echo "$out"
  tally release "$out"
}

# The explorer page of the wasm build from file:// in Debian's chromium (tests/explorer/), the
# same page with a drifted 4-arm roundabout, which it must refuse, and its fit panel against
# vdfhost fit. (The page's number texts are the host library's, checked against vdfhost's by the
# wasm build's tests.) The redraw time goes to build/explorer-log/explorer-benchmark.md, the
# fit's to fit-panel-benchmark.md.
explorer_tests() {
  local out
  echo "== explorer"
  out=$(node tests/explorer/explorer_test.js --page build/wasm/explorer --native build/linux-x64 \
        --log build/explorer-log 2>&1); echo "$out"
  tally explorer "$out"
  out=$(node tests/explorer/explorer_test.js --page build/wasm/explorer-drift --native build/linux-x64 \
        --log build/explorer-log --expect-drift 2>&1); echo "$out"
  tally explorer-drift "$out"
  out=$(node tests/explorer/fit_panel_test.js --page build/wasm/explorer --native build/linux-x64 \
        --log build/explorer-log 2>&1); echo "$out"
  tally explorer-fit "$out"
}

# pytest_verdict LAST_LINE STATUS: "PASSED FAILED REASON" for pytest's summary line. Errors and
# skipped tests count as failed; so does any other non-zero exit (5: no test collected, 4: a
# usage error).
pytest_verdict() {
  local last=$1 rc=$2 p f e s
  n() { grep -oE "[0-9]+ $1" <<<"$last" | head -n 1 | cut -d' ' -f1; }
  p=$(n passed); f=$(n failed); e=$(n error); s=$(n skipped)
  p=${p:-0}; f=$((${f:-0} + ${e:-0} + ${s:-0}))
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then
    echo "$p 1 pytest exited with $rc"
  elif [ "${s:-0}" -gt 0 ]; then
    echo "$p $f $s tests skipped"
  else
    echo "$p $f ok"
  fi
}

# The Python package, installed and imported as a user does, on the Linux x86-64 build. Debian's
# interpreter: python3-numpy and python3-pytest are its packages (a python3 earlier on PATH may
# lack them).
python_tests() {
  local log=build/python-pytest.log rc
  echo "== python"
  /usr/bin/python3 -m pytest -p no:cacheprovider tests/python --build build/linux-x64 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  count python "$(pytest_verdict "$(tail -n 1 "$log")" "$rc")"
}

# docs_differ COMMITTED WRITTEN: the files of the two docs folders that scripts/dist.sh writes
# and that differ, are missing from one of them, or are left over in the committed one.
docs_differ() {
  diff -rq "$1/curves" "$2/curves" 2>&1
  cmp -s "$1/vdfhost.md" "$2/vdfhost.md" || echo "$1/vdfhost.md differs from $2/vdfhost.md"
}

# The docs scripts/dist.sh writes from these builds are the committed ones.
docs_current() {
  local work differ
  echo "== docs"
  work=$(mktemp -d)
  if ! DIST=$work/dist DOCS=$work/docs ./scripts/dist.sh --no-build >"$work/log" 2>&1; then
    cat "$work/log"; failed=$((failed + 1)); summary+=("docs: dist.sh --no-build failed")
  elif differ=$(docs_differ docs "$work/docs") && [ -z "$differ" ]; then
    passed=$((passed + 1)); summary+=("docs: 1 passed, 0 failed")
  else
    echo "$differ"; diff -u docs/vdfhost.md "$work/docs/vdfhost.md" | head -n 40
    echo "docs/ is not what scripts/dist.sh writes: run it and commit the result"
    failed=$((failed + 1)); summary+=("docs: 0 passed, 1 failed: docs/ is not what dist.sh writes")
  fi
  rm -rf "$work"
}

main() {
  cd "$(dirname "$0")/.." || exit 1
  preflight || { echo "tests: 0 passed, 1 failed"; exit 1; }
  if [ "${1:-}" = --preflight ]; then
    echo "preflight: every tracked file present, every script executable"; exit 0
  fi
  ./scripts/install-deps.sh || exit 1
  jobs=${TALVO_JOBS:-$(nproc)}

  local t built=() platforms
  platforms=" $(targets platform check | tr '\n' ' ')"
  for t in $(targets); do
    run_target "$t" || continue
    [[ "$platforms" == *" $t "* ]] && built+=("$t")
  done
  python_tests
  explorer_tests
  cross_target "${built[@]}"
  docs_current
  release_check

  echo
  printf '%s\n' "${summary[@]}"
  echo "tests: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
