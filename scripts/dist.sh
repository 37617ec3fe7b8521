#!/usr/bin/env bash
# Installs what is missing, builds the plug-ins of all four targets and of WebAssembly, and gathers
# the deliverables in dist/: the ten Windows DLLs under their release names, the Linux builds of
# the same plug-ins beside them, vdfhost for each target under dist/vdfhost/ and the explorer page
# in dist/explorer/. Then shows what it built and writes the docs made from the built files: the
# curves (docs/curves/, by scripts/show-plugins.sh) and the vdfhost manual (docs/vdfhost.md, from
# docs/vdfhost.md.in).
#
#   scripts/dist.sh                 build and gather into dist/, write docs/
#   DIST=DIR DOCS=DIR scripts/dist.sh --no-build
#                                   gather the builds already in build/<target>/ into DIR and
#                                   write the docs into DIR (scripts/test.sh checks docs/ so)
set -euo pipefail
cd "$(dirname "$0")/.."
dist=${DIST:-dist}
docs=${DOCS:-docs}
build=yes
case ${1:-} in
  --no-build) build=no ;;
  "") ;;
  *) echo "usage: scripts/dist.sh [--no-build]" >&2; exit 2 ;;
esac
[ "$build" = no ] || ./scripts/install-deps.sh

source scripts/targets.sh
mapfile -t targets < <(targets platform)
rm -rf "$dist"
mkdir -p build "$dist" "$docs"
for t in "${targets[@]}"; do
  if [ "$build" = yes ]; then
    echo "== building $t"
    log=build/$t-dist.log
    if ! { cmake --preset "$t" && cmake --build --preset "$t" -j "$(nproc)"; } >"$log" 2>&1; then
      cat "$log"; echo "dist: building $t failed" >&2; exit 1
    fi
  fi
  cmake --install "build/$t" --prefix "$dist" --component plugins >/dev/null
  cmake --install "build/$t" --prefix "$dist" --component loop >/dev/null
  cmake --install "build/$t" --prefix "$dist/vdfhost/$t" --component vdfhost >/dev/null
done

# The explorer page (the wasm preset's explorer/), opened from file:// with no server.
if [ "$build" = yes ]; then
  echo "== building wasm"
  if ! { cmake --preset wasm && cmake --build --preset wasm -j "$(nproc)"; } >build/wasm-dist.log 2>&1; then
    cat build/wasm-dist.log; echo "dist: building wasm failed" >&2; exit 1
  fi
fi
cp -r build/wasm/explorer "$dist/explorer"

echo
echo "$dist/:"
(cd "$dist" && for f in TalvoVDF_* talvo_loop*; do
  printf '  %-42s %7d bytes  %s\n' "$f" "$(stat -c %s "$f")" "$(file -b "$f" | cut -d, -f1-2)"
done)

# What the plug-ins compute, shown by our own host, and the manual with its real output.
DIST=$dist DOCS=$docs ./scripts/show-plugins.sh
python3 docs/write_manual.py --dist "$dist" docs/vdfhost.md.in "$docs/vdfhost.md"
echo "Manual: $docs/vdfhost.md"
echo "Explorer: $dist/explorer/index.html (open it in a browser)"
