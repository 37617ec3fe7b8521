#!/usr/bin/env bash
# Compares the plug-ins of every given target bit for bit with the Linux x86-64 build: vdfhost of
# linux-x64 writes a golden table for each plug-in, and each target's own vdfhost (the Windows
# ones under Wine) verifies its own build of that plug-in against it. One check per target and
# plug-in. Then sweep's derivative and integral columns (the host library's calculus, compiled
# into each vdfhost): each target's vdfhost must print byte for byte what linux-x64's does, one
# check per target. Ends with "cross-target: N passed, N failed".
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
# Every plug-in over volumes across their switch points, every derivative and the integral.
calculus=(--volume 0:3000:12.5 --derivative volume --derivative volumeDivisor --derivative capacity
          --derivative baseTime --derivative periodLength --derivative delayParameter --integral)
# sweep_of HOST... TARGET: the CSV, line ends aside (a Windows console writes CRLF).
sweep_of() {
  local t=${!#} args=("${@:1:$#-1}") files=()
  for output in "${outputs[@]}"; do
    files+=("$root/$t/$output$(target "$t" suffix).$(target "$t" extension)")
  done
  "${args[@]}" sweep "${files[@]}" "${calculus[@]}" | tr -d '\r'
}
if ! sweep_of "$ref_host" "$reference" > "$work/calculus.csv"; then
  fail "$reference: sweep of the derivatives and integrals"
fi
for t in "$@"; do
  case $(target "$t" runner) in
    wine) host=(cmake/wine-run "$root/$t/vdfhost/vdfhost.exe") ;;
    *) host=("$root/$t/vdfhost/vdfhost") ;;
  esac
  if ! sweep_of "${host[@]}" "$t" > "$work/calculus-$t.csv"; then
    fail "$t: sweep of the derivatives and integrals"
  elif ! cmp -s "$work/calculus.csv" "$work/calculus-$t.csv"; then
    fail "$t: sweep's derivative and integral columns differ from $reference's:"
    diff "$work/calculus.csv" "$work/calculus-$t.csv" | head -n 6 | sed 's/^/    /'
  else
    echo "  $t: sweep's derivatives and integrals: $(($(wc -l < "$work/calculus.csv") - 1)) rows the same bytes"
    passed=$((passed + 1))
  fi
done
echo "cross-target: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
