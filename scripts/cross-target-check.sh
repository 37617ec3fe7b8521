#!/usr/bin/env bash
# Compares the plug-ins of every given target bit for bit with the Linux x86-64 build: vdfhost of
# linux-x64 writes a golden table for each plug-in, and each target's own vdfhost (the Windows
# ones under Wine) verifies its own build of that plug-in against it. One check per target and
# plug-in; ends with "cross-target: N passed, N failed".
#
#   scripts/cross-target-check.sh TARGET...      builds in build/<target>/ (scripts/test.sh)
#   VDFHOST_BUILD_ROOT=/tmp/mine scripts/cross-target-check.sh linux-x86 windows-x64
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/targets.sh
root=${VDFHOST_BUILD_ROOT:-build}
reference=linux-x64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

fail() { echo "  FAILED: $*"; failed=$((failed + 1)); }

# The plug-ins' file names, from the list (column "output").
mapfile -t outputs < <(awk -F'\t' 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "output") c = i; next }
                                    { print $c }' plugins/plugin_list.tsv)
ref_host=$root/$reference/vdfhost/vdfhost
if [ ! -x "$ref_host" ] || [ ${#outputs[@]} -eq 0 ]; then
  echo "no $reference build with vdfhost in $root/$reference, or no plug-ins in plugins/plugin_list.tsv"
  echo "cross-target: 0 passed, $(( $# > 0 ? $# : 1 )) failed"
  exit 1
fi
if [ $# -eq 0 ]; then
  echo "cross-target: no target given"
  echo "cross-target: 0 passed, 1 failed"
  exit 1
fi

for t in "$@"; do
  ext=$(target "$t" extension) suffix=$(target "$t" suffix) || { fail "$t: not a target of scripts/targets.tsv"; continue; }
  case $(target "$t" runner) in
    wine) host=(cmake/wine-run "$root/$t/vdfhost/vdfhost.exe") ;;
    *) host=("$root/$t/vdfhost/vdfhost") ;;
  esac
  for output in "${outputs[@]}"; do
    project=${output#TalvoVDF_}
    ref=$root/$reference/${output}x64.so
    golden=$work/$project.golden
    if [ ! -f "$golden" ] && ! "$ref_host" golden "$ref" -o "$golden"; then
      fail "$t $project: $reference could not write the golden table"; continue
    fi
    plugin=$root/$t/$output$suffix.$ext
    if [ ! -f "$plugin" ] || [ ! -e "${host[-1]}" ]; then
      fail "$t $project: no $plugin or no vdfhost in $root/$t"; continue
    fi
    if out=$("${host[@]}" verify "$plugin" "$golden" 2>&1); then
      line=$(tr -d '\r' <<<"$out" | head -n 1)
      echo "  $t $project: ${line##*: }"
      passed=$((passed + 1))
    else
      fail "$t $project"; tr -d '\r' <<<"$out" | sed 's/^/    /'
    fi
  done
done
echo "cross-target: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
