#!/usr/bin/env bash
# scripts/release.sh refuses, before it builds anything, a release whose CHANGELOG.md has entries
# under [Unreleased] or whose newest section is not the version project() in CMakeLists.txt
# builds: one line naming the CHANGELOG's line, exit status 2. Each case runs release.sh in a
# scratch tree holding only the script, the project's CMakeLists.txt and a CHANGELOG of its own.
#
#   tests/scripts/release_changelog_test.sh SOURCE_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp "$src/scripts/release.sh" "$work/scripts/"
cp "$src/CMakeLists.txt" "$work/"
version=$(sed -n 's/^project(TalvoVDF VERSION \([0-9.]*\)[ )].*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || { echo "FAILED: no version in $src/CMakeLists.txt"; exit 1; }
failures=0

# case NAME STATUS MESSAGE CHANGELOG: release.sh --check-changelog exits with STATUS and its
# standard error is MESSAGE (empty: nothing).
case_() {
  local out status
  printf '%b' "$4" >"$work/CHANGELOG.md"
  out=$("$work/scripts/release.sh" --check-changelog 2>&1); status=$?
  if [ "$status" -ne "$2" ] || [ "$out" != "$3" ]; then
    echo "FAILED: $1: wanted status $2 and \"$3\", got status $status and \"$out\""
    failures=$((failures + 1))
  fi
}

top='# Changelog\n\nIntro.\n\n'
old='## [0.9.0] - 2026-01-02\n\n### Added\n\n- Everything.\n'
case_ "released, empty [Unreleased]" 0 "" \
  "$top## [Unreleased]\n\n## [$version] - 2026-12-26\n\n### Fixed\n\n- A fix.\n\n$old"
case_ "released, no [Unreleased]" 0 "" "$top## [$version] - 2026-12-26\n\n- A fix.\n\n$old"
case_ "headings only under [Unreleased]" 0 "" \
  "$top## [Unreleased]\n\n### Added\n\n## [$version] - 2026-12-26\n\n- A fix.\n"
case_ "an entry under [Unreleased]" 2 \
  "release: CHANGELOG.md line 9: an entry under [Unreleased]; move it into \"## [$version] - DATE\"" \
  "$top## [Unreleased]\n\n### Added\n\n- Not released yet.\n\n## [$version] - 2026-12-26\n\n- A fix.\n"
case_ "the newest section an older version" 2 \
  "release: CHANGELOG.md line 7: the newest section is \"## [0.9.0] - 2026-01-02\", not \"## [$version] - DATE\", the version CMakeLists.txt builds" \
  "$top## [Unreleased]\n\n$old"
case_ "the newest section without a date" 2 \
  "release: CHANGELOG.md line 5: the newest section is \"## [$version]\", not \"## [$version] - DATE\", the version CMakeLists.txt builds" \
  "$top## [$version]\n\n- A fix.\n"
case_ "no section at all" 2 "release: CHANGELOG.md has no section \"## [$version] - DATE\"" "$top"

# Without --check-changelog the refusal comes before anything else is run or built.
printf '%b' "$top## [Unreleased]\n\n- Not released yet.\n\n$old" >"$work/CHANGELOG.md"
"$work/scripts/release.sh" "$work/out" >/dev/null 2>&1; status=$?
if [ "$status" -ne 2 ] || [ -e "$work/out" ] || [ -e "$work/build" ]; then
  echo "FAILED: a release run: wanted status 2 and nothing written, got status $status"; failures=$((failures + 1))
fi

echo "release changelog: $failures failed"
[ "$failures" -eq 0 ]
