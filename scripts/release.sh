#!/usr/bin/env bash
# Builds the release of this source tree and writes, into release/ (or the folder given):
#   talvo-vdf-<version>-windows.zip   the ten DLLs, vdfhost.exe for 32-bit and 64-bit Windows, a
#                                     golden table per plug-in, a README for Windows users, the
#                                     change log, the modellers' guide, the installing guide and
#                                     the vdfhost manual (with their curves and example tables), the explorer page
#   talvo-vdf-<version>-linux.tar.gz  the ten Linux libraries, vdfhost for Linux x86-64 and i686,
#                                     the golden tables, a README for Linux users, the same docs and the explorer page
#   talvo_vdf-<version>-py3-none-<tag>.whl
#                                     the Python package for each target (linux_x86_64, linux_i686,
#                                     win_amd64, win32) with its native loop library and plug-ins
#   README.md                         what each download is and how to check it before unpacking
#                                     (docs/release/README-downloads.md.in with the version)
#   SHA256SUMS                        of the archives, wheels and README beside it, in name order
# Each archive holds its own SHA256SUMS of the files in it. The READMEs and the guide are written
# for the archive's platform by docs/release/ship_docs.py, their examples' output from running
# them in the archive's folder (the Windows ones under Wine).
# The version is project()'s in CMakeLists.txt. Every byte depends on the sources alone: the
# binaries are reproducible (cmake/Reproducible.cmake) and the archives and wheels carry one time
# stamp, SOURCE_DATE_EPOCH (the time of the commit when not set), fixed modes and no owner.
# The four targets build in build/release-<target>, without the tests, side by side, with
# TALVO_JOBS (default nproc) jobs in all.
#
#   scripts/release.sh [FOLDER]
#   scripts/release.sh --check-changelog   only the first check below, before anything is built
set -euo pipefail
cd "$(dirname "$0")/.."

# A release says what it is: CHANGELOG.md's newest section is the version it builds, and nothing
# waits under [Unreleased] (which may stay as an empty heading). Otherwise two different builds
# would carry one version.
changelog_check() {
  local version
  version=$(sed -n 's/^project(TalvoVDF VERSION \([0-9]*\.[0-9]*\.[0-9]*\)[ )].*/\1/p' CMakeLists.txt)
  [ -n "$version" ] || { echo "release: CMakeLists.txt has no project(TalvoVDF VERSION X.Y.Z ...)" >&2; exit 2; }
  awk -v version="$version" '
    function refuse(text) { print "release: CHANGELOG.md line " NR ": " text; refused = 1; exit 2 }
    /^## \[Unreleased\]$/ { unreleased = 1; next }
    /^## / {
      head = "## [" version "] - "
      if (index($0, head) != 1 || substr($0, length(head) + 1) !~ /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/)
        refuse("the newest section is \"" $0 "\", not \"" head "DATE\", the version CMakeLists.txt builds")
      found = 1; exit 0
    }
    unreleased && !/^(### .*)?$/ { refuse("an entry under [Unreleased]; move it into \"## [" version "] - DATE\"") }
    END { if (!found && !refused) { print "release: CHANGELOG.md has no section \"## [" version "] - DATE\""; exit 2 } }
  ' CHANGELOG.md >&2 || exit 2
}
changelog_check
if [ "${1:-}" = --check-changelog ]; then exit 0; fi
out=$(realpath -m "${1:-release}")
./scripts/install-deps.sh

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
    echo "release: not in a git checkout: set SOURCE_DATE_EPOCH to the release commit's time" >&2
    exit 2
  fi
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release: warning: uncommitted changes; this is not the release of $(git rev-parse --short HEAD)" >&2
  fi
fi
export SOURCE_DATE_EPOCH

source scripts/targets.sh
mapfile -t targets < <(targets platform page)
jobs=$(( (${TALVO_JOBS:-$(nproc)} + ${#targets[@]} - 1) / ${#targets[@]} ))
mkdir -p build
for t in "${targets[@]}"; do
  { cmake --preset "$t" -B "build/release-$t" -DTALVO_BUILD_TESTS=OFF &&
    cmake --build "build/release-$t" -j "$jobs"; } >"build/release-$t.log" 2>&1 &
done
for t in "${targets[@]}"; do
  if ! wait -n; then
    kill $(jobs -p) 2>/dev/null || true
    for l in "${targets[@]}"; do tail -n 30 "build/release-$l.log"; done
    echo "release: a build failed (logs in build/release-<target>.log)" >&2
    exit 1
  fi
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release-linux-x64/CMakeCache.txt)
# The docs both archives ship as they stand; README.md, docs/modelling.md and docs/installing.md
# are written for each platform (docs/release/ship_docs.py).
docs=(CHANGELOG.md docs/explorer.png docs/vdfhost.md docs/benchmarks.md docs/explorer-benchmark.md docs/fit-coverage.md docs/curves/*.svg docs/examples/*.csv)
for f in "${docs[@]}"; do
  [ -f "$f" ] || { echo "release: $f is missing" >&2; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
win=$stage/talvo-vdf-$version-windows linux=$stage/talvo-vdf-$version-linux
mkdir -p "$win/golden" "$linux/golden"
rm -rf "$out"; mkdir -p "$out"
for t in "${targets[@]}"; do
  case $(target "$t" platform) in windows) dest=$win ;; web) continue ;; *) dest=$linux ;; esac
  cmake --install "build/release-$t" --prefix "$dest" --component plugins >/dev/null
  cmake --install "build/release-$t" --prefix "$dest/vdfhost/$t" --component vdfhost >/dev/null
  for c in plugins loop; do
    cmake --install "build/release-$t" --prefix "$stage/wheel-$t" --component $c >/dev/null
  done
  /usr/bin/python3 python/make_wheel.py --tag "$(target "$t" wheel)" --files "$stage/wheel-$t" --out "$out" >/dev/null
done
for f in "${docs[@]}"; do install -D -m 644 "$f" "$win/$f"; install -D -m 644 "$f" "$linux/$f"; done
# The explorer page, opened from explorer/index.html with no server.
for dest in "$win" "$linux"; do cp -r build/release-wasm/explorer "$dest/explorer"; done

# A golden table per plug-in, written by the Linux x86-64 build; every build verifies against it
# (vdfhost verify).
for so in build/release-linux-x64/TalvoVDF_*.so; do
  project=$(basename "$so" .so); project=${project#TalvoVDF_}; project=${project%x64}
  build/release-linux-x64/vdfhost/vdfhost golden "$so" -o "$win/golden/$project.golden" >/dev/null
  cp "$win/golden/$project.golden" "$linux/golden/"
done

# The READMEs and the guide with their examples' output; the examples that run in the downloads
# folder find the wheels there and stand-ins of the archives (their names are what they list).
downloads=$stage/downloads
mkdir "$downloads" && cp "$out"/*.whl "$downloads/"
touch "$downloads/$(basename "$win").zip" "$downloads/$(basename "$linux").tar.gz"
/usr/bin/python3 docs/release/ship_docs.py write windows "$win" --downloads "$downloads"
/usr/bin/python3 docs/release/ship_docs.py write linux "$linux" --downloads "$downloads"

for d in "$win" "$linux"; do /usr/bin/python3 scripts/sha256sums.py "$d"; done
/usr/bin/python3 scripts/archive.py "$out/$(basename "$win").zip" "$win" --program vdfhost.exe
/usr/bin/python3 scripts/archive.py "$out/$(basename "$linux").tar.gz" "$linux" --program vdfhost
sed "s/@version/$version/g" docs/release/README-downloads.md.in >"$out/README.md"
/usr/bin/python3 scripts/sha256sums.py "$out"

echo "release $version in $out:"
(cd "$out" && for f in *; do printf '  %-44s %9d bytes\n' "$f" "$(stat -c %s "$f")"; done)
