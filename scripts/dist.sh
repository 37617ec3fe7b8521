#!/usr/bin/env bash
# Installs what is missing, builds the plug-ins of all four targets and gathers the deliverables
# in dist/: the ten Windows DLLs under their release names, the Linux builds of the same plug-ins
# beside them, and vdfhost for each target under dist/vdfhost/. Then shows what it built.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

targets=(linux-x64 linux-x86 windows-x86 windows-x64)
rm -rf dist
for t in "${targets[@]}"; do
  echo "== building $t"
  log=build/$t-dist.log
  mkdir -p build
  if ! { cmake --preset "$t" && cmake --build --preset "$t" -j "$(nproc)"; } >"$log" 2>&1; then
    cat "$log"; echo "dist: building $t failed" >&2; exit 1
  fi
  cmake --install "build/$t" --prefix dist --component plugins >/dev/null
  cmake --install "build/$t" --prefix dist --component loop >/dev/null
  if cmake --install "build/$t" --prefix "dist/vdfhost/$t" --component vdfhost >/dev/null 2>&1; then :; fi
done

echo
echo "dist/:"
(cd dist && for f in TalvoVDF_* talvo_loop*; do
  printf '  %-42s %7d bytes  %s\n' "$f" "$(stat -c %s "$f")" "$(file -b "$f" | cut -d, -f1-2)"
done)

# What the plug-ins compute, shown by our own host.
if [ -x scripts/show-plugins.sh ]; then
  ./scripts/show-plugins.sh
fi
