#!/usr/bin/env bash
# scripts/test.sh cannot pass by skipping: in a copy of the tracked tree it fails before anything
# is built when any tracked script has lost its run bit or any tracked test file is missing, and
# its verdict on one target's ctest run fails a run that held no test, fewer than the target
# defines, or a skipped one.
#
#   tests/scripts/test_sh_test.sh SOURCE_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$src" && git ls-files -z | tar --null -T - -cf -) | (cd "$work" && tar -xf -)
git -C "$work" init -q && git -C "$work" add -A || exit 1
failures=0 rows=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

preflight() { (cd "$work" && ./scripts/test.sh --preflight 2>&1); }

# expect_refused ROW FILE: the copy's test.sh fails and names FILE.
expect_refused() {
  local out status
  rows=$((rows + 1))
  out=$(preflight); status=$?
  if [ "$status" -eq 0 ] || ! grep -qF -- "$2" <<<"$out"; then
    fail "$1: wanted a failure naming $2, got status $status: $out"
  fi
}

out=$(preflight) || fail "intact copy: wanted status 0, got: $out"

# Every tracked script without its run bit (test.sh itself then cannot start at all).
mapfile -t scripts < <(cd "$work" && git ls-files -z | xargs -0 awk 'FNR == 1 { if (/^#!/) print FILENAME; nextfile }')
[ "${#scripts[@]}" -ge 10 ] || fail "found only ${#scripts[@]} scripts: ${scripts[*]}"
for f in "${scripts[@]}"; do
  chmod -x "$work/$f"
  if [ "$f" = scripts/test.sh ]; then
    rows=$((rows + 1))
    preflight >/dev/null && fail "run bit of $f: wanted a failure, got status 0"
  else
    expect_refused "run bit of $f" "$f"
  fi
  chmod +x "$work/$f"
done

# Every tracked file of the tests missing.
mapfile -t files < <(cd "$work" && git ls-files tests)
for f in "${files[@]}"; do
  mv "$work/$f" "$work/.moved"
  expect_refused "missing $f" "$f"
  mv "$work/.moved" "$work/$f"
done

# verdict RAN FAILED SKIPPED DEFINED -> PASSED FAILED, and whether the reason is "ok".
# shellcheck source=../../scripts/test.sh
source "$work/scripts/test.sh"
while read -r ran f skipped defined want_p want_f want_ok; do
  [ -n "$ran" ] || continue
  rows=$((rows + 1))
  [ "$ran" = - ] && ran=""
  read -r p got_f reason <<<"$(verdict "$ran" "$f" "$skipped" "$defined")"
  ok=no; [ "$reason" = ok ] && ok=yes
  if [ "$p $got_f $ok" != "$want_p $want_f $want_ok" ]; then
    fail "verdict $ran $f $skipped $defined: wanted $want_p $want_f $want_ok, got $p $got_f $ok ($reason)"
  fi
done <<'ROWS'
80 0 0 80   80 0 yes
80 2 0 80   78 2 yes
-  0 0 80   0 80 no
-  0 0 0    0 1 no
70 0 0 80   70 10 no
80 0 3 80   77 3 no
0  0 0 0    0 1 no
90 1 0 85   89 1 yes
ROWS
# pytest_verdict LAST_LINE STATUS -> PASSED FAILED, and whether the reason is "ok".
while IFS='|' read -r last rc want_p want_f want_ok; do
  [ -n "$rc" ] || continue
  rows=$((rows + 1))
  read -r p got_f reason <<<"$(pytest_verdict "$last" "$rc")"
  ok=no; [ "$reason" = ok ] && ok=yes
  if [ "$p $got_f $ok" != "$want_p $want_f $want_ok" ]; then
    fail "pytest_verdict '$last' $rc: wanted $want_p $want_f $want_ok, got $p $got_f $ok ($reason)"
  fi
done <<'ROWS'
===== 40 passed in 3.1s =====|0|40|0|yes
===== 2 failed, 38 passed in 3.1s =====|1|38|2|yes
===== 38 passed, 2 skipped in 3.1s =====|0|38|2|no
===== 1 error, 39 passed in 3.1s =====|1|39|1|yes
===== no tests ran in 0.1s =====|5|0|1|no
ERROR: usage|4|0|1|no
ROWS

# docs_differ COMMITTED WRITTEN names every difference between the two docs folders.
mkdir -p "$work/a/curves"
echo manual >"$work/a/vdfhost.md"; echo '<svg/>' >"$work/a/curves/one.svg"; echo '<svg/>' >"$work/a/curves/two.svg"
while read -r row change; do
  [ -n "$row" ] || continue
  rows=$((rows + 1))
  rm -rf "$work/b"; cp -r "$work/a" "$work/b"
  (cd "$work/b" && eval "$change")
  differ=$(docs_differ "$work/a" "$work/b")
  if [ "$row" = same ] && [ -n "$differ" ]; then fail "docs $row: wanted no difference, got $differ"; fi
  if [ "$row" != same ] && [ -z "$differ" ]; then fail "docs $row: wanted a difference, got none"; fi
done <<'ROWS'
same      true
manual    echo changed >vdfhost.md
picture   echo '<svg></svg>' >curves/two.svg
not-written rm curves/one.svg
not-committed echo x >curves/three.svg
ROWS
echo "test.sh self-test: $rows rows, $failures failed"
[ "$failures" -eq 0 ]
