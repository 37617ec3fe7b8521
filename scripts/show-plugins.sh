#!/usr/bin/env bash
# Shows what the built plug-ins are and compute, with our own host: dist/vdfhost/linux-x64/vdfhost
# on the Linux x86-64 builds in dist/ (the same plug-ins as the DLLs). Prints each plug-in's
# identity and a short table of impedances, draws the curves into docs/curves/, and writes
# docs/vdfhost.md, the vdfhost manual, with the real output of every command and the check
# report on the five plug-ins. Called at the end of scripts/dist.sh.
#
#   DIST=dist DOCS=docs scripts/show-plugins.sh      (the defaults)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
dist=$(cd "${DIST:-dist}" && pwd)
docs=${DOCS:-docs}
host=$dist/vdfhost/linux-x64/vdfhost
host32=$dist/vdfhost/linux-x86/vdfhost
if [ ! -x "$host" ]; then
  echo "show-plugins: no $host; build with scripts/dist.sh" >&2
  exit 1
fi
mkdir -p "$docs/curves"
docs=$(cd "$docs" && pwd)

# Plug-in file and the integerValue that suits it (a roundabout's diameter, Akcelik's Q; the
# RvL curves read none).
plugins=(
  "TalvoVDF_Kreisverkehr_4armigx64.so|--integer 20"
  "TalvoVDF_Kreisverkehr_3armigx64.so|--integer 20"
  "TalvoVDF_Akcelik_ZWert3_UserVDFx64.so|--integer 1000"
  "TalvoVDF_RvL_3armigx64.so|--integer -"
  "TalvoVDF_RvL_4armigx64.so|--integer -"
)
volumes=(0 500 1000 2000 3000 6000)

cd "$dist"
vdfhost() { "$host" "$@"; }

echo
echo "The plug-ins, as vdfhost sees them (Linux x86-64 builds):"
printf '  %-16s %-20s %-8s %-13s %-14s %s\n' identifier name version IsThreadSafe DependsOnTSys exports
for entry in "${plugins[@]}"; do
  file=${entry%%|*}
  info=$(vdfhost info "$file")
  field() { sed -n "s/^  $1 *//p" <<<"$info"; }
  printf '  %-16s %-20s %-8s %-13s %-14s %s\n' "$(field identifier)" "$(field name)" \
    "$(field 'interface version')" "$(field IsThreadSafe)" "$(field DependsOnTSys)" \
    "$(field exports | sed 's/.*(all \(.*\))/\1 of 9/')"
done

table() {
  printf '| plug-in | integerValue |'
  for v in "${volumes[@]}"; do printf ' %s |' "$v"; done
  printf '\n|---|---|'
  for _ in "${volumes[@]}"; do printf -- '---:|'; done
  printf '\n'
  for entry in "${plugins[@]}"; do
    file=${entry%%|*} args=${entry#*|}
    [ "$args" = "--integer -" ] && args="" && label=- || label=${args#--integer }
    # shellcheck disable=SC2086
    id=$(vdfhost info "$file" | sed -n 's/^  identifier *//p')
    # shellcheck disable=SC2086
    printf '| %s | %s |' "$id" "$label"
    for v in "${volumes[@]}"; do
      # shellcheck disable=SC2086
      r=$(vdfhost calc "$file" --volume "$v" $args | sed -n 's/^result  //p')
      if [ "$r" = "1e+11" ]; then printf ' out of range |'; else printf ' %.6g |' "$r"; fi
    done
    printf '\n'
  done
}
echo
echo "Impedances by volume (volumeDivisor 1, capacity 1000, baseTime 10, periodLength 0.25,"
echo "delayParameter 0.5; seconds for the roundabouts and Akcelik, no unit for the RvL curves):"
table | sed -e 's/^| //' -e 's/ |$//' -e '/^|---/d' | column -t -s '|' | sed 's/^/  /'

# The pictures.
vdfhost plot TalvoVDF_Kreisverkehr_4armigx64.so --volume 0:7000 --integer 20,23,30,40 \
  --integer-label diameter --y-max 600 --title "Kreisverkehr_4armig: impedance by diameter" \
  -o "$docs/curves/kreisverkehr_4armig.svg"
vdfhost plot TalvoVDF_Kreisverkehr_3armigx64.so --volume 0:40000 --integer 20,23,30,40 \
  --integer-label diameter --log --title "Kreisverkehr_3armig: impedance by diameter" \
  -o "$docs/curves/kreisverkehr_3armig.svg"
vdfhost plot TalvoVDF_Akcelik_ZWert3_UserVDFx64.so --volume 0:1500 --integer 100,500,2000 \
  --integer-label Q --title "Akcelik_ZWert3: impedance for capacity 1000 by Q" \
  -o "$docs/curves/akcelik_zwert3.svg"
vdfhost plot TalvoVDF_RvL_3armigx64.so TalvoVDF_RvL_4armigx64.so --volume 0:1000 \
  --title "RvL_3armig and RvL_4armig" -o "$docs/curves/rvl.svg"
vdfhost plot TalvoVDF_RvL_3armigx64.so TalvoVDF_RvL_4armigx64.so --volume 560:640 \
  --title "RvL curves near their switch points: the step at 600, the bend at 610.54" \
  -o "$docs/curves/rvl_switch_points.svg"
echo
echo "Curves: $(cd "$docs/curves" && ls ./*.svg | sed 's|^\./|docs/curves/|' | tr '\n' ' ')"

# The manual, with real output.
run() { # shows a command as typed in dist/ and its output
  echo '```'
  echo "\$ vdfhost $*"
  "$host" "$@" 2>&1 || true
  echo '```'
}
run32() {
  echo '```'
  echo "\$ vdfhost/linux-x86/vdfhost $*"
  "$host32" "$@" 2>&1 || true
  echo '```'
}
golden=$(mktemp)
trap 'rm -f "$golden"' EXIT
"$host" golden TalvoVDF_Kreisverkehr_3armigx64.so -o "$golden"
{
cat <<'EOF'
# vdfhost

`vdfhost` is our own host for the volume-delay plug-ins. It loads a plug-in file through the
platform loader, as the Talvo host does, and evaluates, sweeps, plots and checks its curves, and
compares builds bit for bit. `scripts/dist.sh` builds it for the four targets into
`dist/vdfhost/<target>/`; each build loads the plug-ins of its own kind:

| vdfhost | loads |
|---|---|
| `dist/vdfhost/windows-x86/vdfhost.exe` | the 32-bit DLLs, `TalvoVDF_<project>.dll` |
| `dist/vdfhost/windows-x64/vdfhost.exe` | the 64-bit DLLs, `TalvoVDF_<project>x64.dll` |
| `dist/vdfhost/linux-x86/vdfhost` | the 32-bit Linux builds, `TalvoVDF_<project>.so` |
| `dist/vdfhost/linux-x64/vdfhost` | the 64-bit Linux builds, `TalvoVDF_<project>x64.so` |

The examples below were produced by `scripts/show-plugins.sh` (the end of `scripts/dist.sh`),
in `dist/`, with the Linux x86-64 build.

Exit status: 0 when the command did its work (for `check` and `verify`: found nothing), 1 when
`check` found something or `verify` found a difference, 2 for a mistake, which is reported in one
line on standard error: a missing or unreadable file, a file that is not a library or is for
another build, a library without one of the nine exports, a malformed number or range, a step of
zero or below, too many points, an unwritable output file, a golden file that is malformed or
belongs to another plug-in.

Numbers may be given in decimal or as hex floats (`0x1.314520c1bb499p+9`), and as `inf`,
`-inf`, `nan`, `-0`. Results are printed as the shortest decimal that reads back to the same
double, and exactly as a hex float.

The read inputs that stay fixed along a curve have the same options and defaults in `calc`,
`sweep`, `plot` and `check`:

| option | input | default |
|---|---|---|
| `--volume` | `volume` (`calc`; a range in the others) | 1000 |
| `--integer` | `integerValue`: a roundabout's diameter, the Akcelik capacity term Q | 20 |
| `--divisor` | `volumeDivisor` | 1 |
| `--capacity` | `capacity` | 1000 |
| `--base-time` | `baseTime` | 10 |
| `--period` | `periodLength` (hours) | 0.25 |
| `--delay-param` | `delayParameter` | 0.5 |

`vdfhost --help` and `vdfhost COMMAND --help` list every option.

## info: what a plug-in file is

EOF
run info TalvoVDF_RvL_4armigx64.so
cat <<'EOF'

For a file this build cannot load, `info` (and every other command) says what the file is and
which vdfhost loads it:

EOF
run info TalvoVDF_RvL_4armig.dll
run info TalvoVDF_RvL_4armig.so
cat <<'EOF'

## calc: one call

EOF
run calc TalvoVDF_Kreisverkehr_4armigx64.so --volume 1000 --integer 20
run calc TalvoVDF_RvL_4armigx64.so --volume 0x1.314520c1bb49ap+9
echo
echo 'A result of `OutOfRangeImpedance` is named (here the diameter 41 lies outside 13 to 40):'
echo
run calc TalvoVDF_Kreisverkehr_3armigx64.so --integer 41
cat <<'EOF'

## sweep: the curve as CSV

`--volume FROM:TO:STEP`, `--integer` one value, a list `13,22,23` or a range `12:41`; to
standard output or to `-o FILE`. Each row holds the seven read inputs, the result, its hex float
and its 64 bits.

EOF
run sweep TalvoVDF_RvL_3armigx64.so --volume 599:601:0.5
cat <<'EOF'

## plot: an SVG chart

`vdfhost plot PLUGIN... --volume FROM:TO [--integer LIST] -o FILE.svg`, one curve per plug-in and
integer, with `--log` for a logarithmic impedance axis, `--y-min`/`--y-max` to fix the axis,
`--title`, `--integer-label` (what the legend calls `integerValue`) and `--points` (per curve,
default 1000). The impedance axis is in seconds for the roundabouts and the Akcelik function.
Where a plug-in answers `OutOfRangeImpedance`, NaN or an infinity the curve has a gap, marked by
a hatched band along the volume axis and a dashed line where it begins; the value 1e11 is never
drawn. The curves below were drawn by `scripts/show-plugins.sh`:

```
$ vdfhost plot TalvoVDF_Kreisverkehr_4armigx64.so --volume 0:7000 --integer 20,23,30,40 \
    --integer-label diameter --y-max 600 -o docs/curves/kreisverkehr_4armig.svg
```

![Kreisverkehr_4armig](curves/kreisverkehr_4armig.svg)
![Kreisverkehr_3armig](curves/kreisverkehr_3armig.svg)
![Akcelik_ZWert3](curves/akcelik_zwert3.svg)
![RvL curves](curves/rvl.svg)
![RvL curves near their switch points](curves/rvl_switch_points.svg)

## check: jumps, falls and gaps

`vdfhost check PLUGIN --volume FROM:TO [--integer LIST] [--steps N]` evaluates each curve on a
grid of N intervals (default 20000) and narrows every suspect point down to two neighbouring
doubles. It reports

- every jump: where (the two neighbouring doubles), the values on either side and the size; a
  change between neighbouring doubles counts as a jump when it exceeds a relative 1e-9;
- every stretch where the impedance falls as the volume grows, by more than rounding;
- every stretch of `OutOfRangeImpedance`, NaN, +infinity or -infinity, with its first and last
  volume;
- slope changes (a bend without a jump), located to about 1e-11, with the slopes on either side
  and, when one pair of neighbouring doubles stands out, the step where the two pieces meet;
  these are noted, not counted as findings;
- across the integers: neighbouring integers that give the same curve are reported once, and a
  change from one integer to the next that stands out against its neighbouring changes (after an
  unchanged stretch, more than twice as large, or in the other direction) is a finding.

The exit status is 0 when it finds nothing, 1 otherwise.

### The five plug-ins

EOF
run check TalvoVDF_RvL_3armigx64.so --volume 0:1000
cat <<'EOF'

The 3-arm RvL curve steps up at 600, between 600 itself (the lower piece) and the next double
(the upper piece), by 0.0948: its two pieces cross near 506.085, not at 600. Over a wide range
the check finds where the result overflows to +infinity:

EOF
run check TalvoVDF_RvL_3armigx64.so --volume 0:600000 --steps 100000
cat <<'EOF'

EOF
run check TalvoVDF_RvL_4armigx64.so --volume 0:1000
cat <<'EOF'

The 4-arm RvL curve has no jump: it leaves the flat 8.189 at 320 with zero slope (no bend is
reported there), and at s = 610.5400621571054 the middle quadratic hands over to the upper one
with the slope rising from about 0.0203 to 0.0254. The two quadratics differ there only in the
last bits.

EOF
run check TalvoVDF_Kreisverkehr_4armigx64.so --volume 0:8000 --integer 12:41
cat <<'EOF'

EOF
run check TalvoVDF_Kreisverkehr_3armigx64.so --volume 0:40000 --integer 12:41
cat <<'EOF'

What the roundabout reports say:

- Diameters 12 and 41 lie outside 13 to 40: out of range over the whole curve.
- Diameters 13 to 22 give one and the same curve; from 22 to 23 the gap parameters switch to
  the diameter-dependent range and the curve changes at once (the 4-arm impedance falls, the
  3-arm one too at high volumes), while 23 to 40 change it only a little from one to the next.
- Every diameter has an out-of-range stretch from the volume where the entry capacity reaches
  zero (the conflicting flow uses up the entry: 1440 per hour for 13 to 22, that is a volume of
  5008.695652173914 for 4 arms and 28800 for 3 arms) to the end of the scan. Just below it the
  capacity is a tiny positive number and the impedance climbs far above 1e11, the value that
  marks out of range; for 3 arms the last few doubles before the zero even jump, as the
  capacity's last bits run out.

EOF
run check TalvoVDF_Akcelik_ZWert3_UserVDFx64.so --volume 0:3000 --integer 500,1000,2000
cat <<'EOF'

The Akcelik function rises smoothly for every Q. With a `volumeDivisor` of 0 or below, or a
`capacity` of 0 or below, it is out of range everywhere:

EOF
run check TalvoVDF_Akcelik_ZWert3_UserVDFx64.so --volume 0:3000 --capacity 0
cat <<'EOF'

## golden and verify: the same bits from another build

`vdfhost golden PLUGIN -o FILE` writes a table of inputs and exact results: the switch points
320, s and 600 and their neighbouring doubles, every diameter from 12 to 41 and the integer
extremes, zero, negative zero, negative, NaN, tiny, subnormal, huge and infinite values of every
input, one input at a time, and a fixed pseudo-random spread; about 7900 rows, the same inputs
for every plug-in. The file names the plug-in (`GetID`, `GetName`) and the build it came from:

EOF
echo '```'
echo "\$ vdfhost golden TalvoVDF_Kreisverkehr_3armigx64.so -o kv3.golden"
echo "\$ head -n 8 kv3.golden"
head -n 8 "$golden"
echo '```'
cat <<'EOF'

`vdfhost verify PLUGIN FILE` evaluates the same inputs with another build and reports every
difference: the count, the distance in units in the last place, and the first rows. Two NaNs are
the same result; the sign of zero counts. Here the 32-bit Linux build is checked against the
64-bit table:

EOF
if [ -x "$host32" ]; then
  echo '```'
  echo "\$ vdfhost/linux-x86/vdfhost verify TalvoVDF_Kreisverkehr_3armig.so kv3.golden"
  "$host32" verify TalvoVDF_Kreisverkehr_3armig.so "$golden" 2>&1 | sed "s|$(basename "$golden")|kv3.golden|" || true
  echo '```'
fi
cat <<'EOF'

A table of another plug-in is refused:

EOF
echo '```'
echo "\$ vdfhost verify TalvoVDF_Kreisverkehr_4armigx64.so kv3.golden"
"$host" verify TalvoVDF_Kreisverkehr_4armigx64.so "$golden" 2>&1 | sed "s|$golden|kv3.golden|" || true
echo '```'
cat <<'EOF'

`scripts/test.sh` ends with `scripts/cross-target-check.sh`, which writes the table of each
plug-in with the Linux x86-64 build and verifies the Linux i686 and both Windows builds against
it (the Windows ones under Wine).

## Mistakes

EOF
run sweep TalvoVDF_RvL_3armigx64.so --volume 0:1000:0
run sweep TalvoVDF_RvL_3armigx64.so --volume 0:1e9:0.001
run calc TalvoVDF_RvL_3armigx64.so --volume 12,5
run calc no-such-plugin.so
} > "$docs/vdfhost.md"
echo "Manual: $docs/vdfhost.md"
