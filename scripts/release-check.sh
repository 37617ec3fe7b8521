#!/usr/bin/env bash
# Checks the release as a modeller receives it. Run by scripts/test.sh after the tests' builds.
#   1. scripts/release.sh writes the release of this tree, and again of a copy of it in another
#      folder (the two side by side, the copy's first target compiled without the compiler
#      cache): every file of the two, archives and wheels, is the same bytes, and every binary in
#      the archives and wheels is the one the tests ran (build/<target>).
#   2. In a folder holding only the downloads, their SHA256SUMS lists exactly them and passes
#      (sha256sum -c, and each unpacked vdfhost's check-sums), and their README.md, listed there,
#      names exactly the files beside it; unpacked, each archive's own
#      SHA256SUMS lists exactly its files and passes (sha256sum -c, and check-sums by each of its
#      vdfhost, the Windows ones under Wine).
#   3. From the unpacked archives, each plug-in of the list is there for every target and its
#      vdfhost shows its identity, SHA-256 and version (info) and verifies it against its golden
#      table (verify).
#   4. The shipped docs: both archives hold the guide, the manual, the installing guide, the
#      examples and the golden tables; every relative link of a shipped .md resolves inside its
#      archive; every example of the README and the guide prints what the text shows, from the
#      unpacked archive, typed as a user types it (the Windows ones in cmd under Wine), exits as
#      its fence says and shows no error where it should succeed, and the Windows manual's too,
#      which shows no .so, dist/ or sh prompt. A broken link, a drifted output and a Windows
#      example whose quotes were read twice are caught.
#   5. The wheels: tags, metadata, RECORD and contents (tests/release/check_wheel.py, which refuses
#      faulty copies); the Windows loop libraries' imports; each wheel's loop library runs the loop
#      test (tests/loop) on its plug-ins as unpacked, the Windows ones under Wine with Windows
#      paths; the Linux x86-64 wheel, installed by pip into a fresh venv, runs the package's tests
#      (tests/python --installed) and the one-line example.
# One check per file or command; ends with "release: N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
here=$PWD
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "  FAILED: $*"; failed=$((failed + 1)); }
finish() { echo "release: $passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit; }
# expect_ok WHAT COMMAND...: one check, the command's output shown when it fails.
expect_ok() {
  local what=$1; shift
  if "$@" >"$work/out" 2>&1; then pass; else sed 's/^/    /' "$work/out"; fail "$what"; fi
}
wine_run=$here/cmake/wine-run
source scripts/targets.sh
mapfile -t platforms < <(targets platform)

# The same tree in a folder of another name and depth, without build/ and release/.
copy=$work/checked-out/elsewhere/talvo
mkdir -p "$copy"
git ls-files -co --exclude-standard -z | tar --null -T - -cf - | tar -xf - -C "$copy"

# Both builds take their objects from the compiler cache (cmake/Ccache.cmake), which the tests'
# builds filled, except the copy's first target: configured here without the cache, release.sh
# keeps that setting and compiles it for real. The comparison below so holds a real compile in
# another folder against the cache's objects: a build folder that reaches an object, or a cached
# object that is not what the compiler writes, makes them differ.
uncached=${platforms[0]}
if ! (cd "$copy" && cmake --preset "$uncached" -B "build/release-$uncached" -DTALVO_BUILD_TESTS=OFF \
        -DTALVO_CCACHE=OFF) >"$work/uncached.log" 2>&1; then
  cat "$work/uncached.log"; fail "configuring $uncached without the compiler cache in $copy"; finish
fi
echo "  building the release here and in $copy ($uncached there without the compiler cache)"
./scripts/release.sh "$work/here" >"$work/here.log" 2>&1 & first=$!
"$copy/scripts/release.sh" "$work/there" >"$work/there.log" 2>&1 & second=$!
wait $first || { cat "$work/here.log"; fail "scripts/release.sh"; finish; }
wait $second || { cat "$work/there.log"; fail "scripts/release.sh in $copy"; finish; }
grep -h warning "$work/here.log" | sed 's/^/  /'

# 1. Same bytes, file by file.
if [ "$(ls "$work/here")" = "$(ls "$work/there")" ]; then pass; else
  diff <(ls "$work/here") <(ls "$work/there") | sed 's/^/    /'; fail "the two builds hold different files"
fi
for f in $(ls "$work/here"); do
  if cmp -s "$work/here/$f" "$work/there/$f"; then pass; else fail "$f differs between the builds"; fi
done
echo "  $(ls "$work/here" | wc -l) files compared between the two builds"

# 2. The downloads alone, and their list.
downloads=$work/downloads
mkdir "$downloads" && cp "$work/here"/* "$downloads/"
expect_ok "sha256sum -c SHA256SUMS in the downloads folder" sh -c "cd '$downloads' && sha256sum -c --strict SHA256SUMS"
if [ "$(cd "$downloads" && ls | grep -vx SHA256SUMS)" = "$(cut -c67- "$downloads/SHA256SUMS")" ]; then pass; else
  fail "SHA256SUMS does not list exactly the files beside it"
fi
unpacked=$work/unpacked
mkdir "$unpacked" && cp "$downloads"/* "$unpacked/"
(cd "$unpacked" && unzip -q ./*-windows.zip && tar -xzf ./*-linux.tar.gz)
windows=$(ls -d "$unpacked"/*-windows) linux=$(ls -d "$unpacked"/*-linux)
version=${windows##*/talvo-vdf-}; version=${version%-windows}
# The README beside the downloads is listed with them and names exactly the files there.
if grep -qx '[0-9a-f]\{64\}  README.md' "$downloads/SHA256SUMS"; then pass; else
  fail "the downloads hold no README.md listed in their SHA256SUMS"
fi
if [ "$(sed -n 's/^| `\([^`]*\)` |.*/\1/p' "$downloads/README.md" | LC_ALL=C sort)" = "$(cd "$downloads" && ls | LC_ALL=C sort)" ]; then
  pass
else
  fail "the downloads' README.md does not name exactly the files beside it (version $version)"
fi

for d in "$windows" "$linux"; do
  expect_ok "${d##*/}: sha256sum -c SHA256SUMS" sh -c "cd '$d' && sha256sum -c --strict SHA256SUMS"
  if [ "$(cd "$d" && find . -type f ! -path ./SHA256SUMS -printf '%P\n' | LC_ALL=C sort)" = "$(cut -c67- "$d/SHA256SUMS")" ]; then
    pass
  else
    fail "${d##*/}/SHA256SUMS does not list exactly the archive's files"
  fi
done

# ... and so does each unpacked vdfhost, in its archive's folder and in the downloads folder,
# the Windows ones with the paths taken from the list's folder under Wine.
for host in $(cd "$unpacked" && ls -d ./*/vdfhost/*/vdfhost.exe ./*/vdfhost/*/vdfhost); do
  case $host in *.exe) run=("$wine_run" "$unpacked/$host") ;; *) run=("$unpacked/$host") ;; esac
  archive=${host#./}; archive=${archive%%/*}
  # Output into files, not pipes: Wine's service processes keep a pipe open after the program.
  expect_ok "$host check-sums SHA256SUMS" sh -c 'cd "$0" && "$@" check-sums SHA256SUMS' "$unpacked/$archive" "${run[@]}"
  expect_ok "$host check-sums SHA256SUMS of the downloads" sh -c 'cd "$0" && "$@" check-sums SHA256SUMS' "$downloads" "${run[@]}"
done

# tested FILE: the file of build/<target> that a released binary must be: a plug-in's by the
# ending (suffix and extension) of its name, the longest ending first.
declare -A built_by=()
for t in "${platforms[@]}"; do built_by[$(target "$t" suffix).$(target "$t" extension)]=$t; done
mapfile -t endings < <(printf '%s\n' "${!built_by[@]}" | awk '{ print length($0), $0 }' | sort -rn | cut -d' ' -f2)
tested() {
  local ending t
  case $1 in
    vdfhost/*) t=${1#vdfhost/}; t=${t%%/*}; echo "build/$t/vdfhost/${1##*/}"; return ;;
    explorer/*) echo "build/$(targets page)/$1"; return ;;
  esac
  for ending in "${endings[@]}"; do
    if [[ $1 == *"$ending" ]]; then echo "build/${built_by[$ending]}/${1##*/}"; return; fi
  done
}
for d in "$windows" "$linux"; do
  while read -r sum name; do
    t=$(tested "$name")
    [ -n "$t" ] || continue
    if cmp -s "$d/$name" "$t"; then pass; else fail "${d##*/}/$name is not $t"; fi
  done <"$d/SHA256SUMS"
done

# The explorer page as the Windows archive holds it, opened from file:// in chromium.
expect_ok "the unpacked explorer page" node tests/explorer/explorer_test.js --page "$windows/explorer" \
  --native build/linux-x64 --log build/explorer-log-release
expect_ok "the unpacked explorer page's fit panel" node tests/explorer/fit_panel_test.js --page "$windows/explorer" \
  --native build/linux-x64 --log build/explorer-log-release

# 3. Each plug-in, for every target, as the archive holds it.
while IFS=$'\t' read -r project id _ _ output _; do
  for t in "${platforms[@]}"; do
    ext=$(target "$t" extension)
    case $(target "$t" runner) in
      wine) dir=$windows host=("$wine_run" "vdfhost/$t/vdfhost.exe") ;;
      *) dir=$linux host=(vdfhost/$t/vdfhost) ;;
    esac
    file=$output$(target "$t" suffix).$ext
    if [ ! -f "$dir/$file" ]; then fail "$t: no $file in the archive"; continue; fi
    (cd "$dir" && "${host[@]}" info "$file") >"$work/info" 2>&1
    want=("^  identifier +$id\$" "^  sha256 +$(sha256sum "$dir/$file" | cut -d' ' -f1)\$")
    [ "$ext" = dll ] && want+=("^  FileVersion +$version\$")
    for w in "${want[@]}"; do
      if tr -d '\r' <"$work/info" | grep -qE "$w"; then pass; else
        sed 's/^/    /' "$work/info"; fail "$t: vdfhost info $file shows no line $w"
      fi
    done
    if (cd "$dir" && "${host[@]}" verify "$file" "golden/$project.golden") >"$work/verify" 2>&1; then
      line=$(tr -d '\r' <"$work/verify" | head -n 1); echo "  $t $file: ${line##*: }"; pass
    else
      sed 's/^/    /' "$work/verify"; fail "$t: vdfhost verify $file"
    fi
  done
done < <(tail -n +2 plugins/plugin_list.tsv)

# 4. The shipped docs.
ship_docs=("/usr/bin/python3" "$here/docs/release/ship_docs.py")
for d in "$windows" "$linux"; do
  for f in README.md CHANGELOG.md docs/modelling.md docs/vdfhost.md docs/installing.md \
           docs/examples/roundabouts.csv docs/examples/junctions.csv \
           $(tail -n +2 plugins/plugin_list.tsv | cut -f1 | sed 's|.*|golden/&.golden|'); do
    if [ -f "$d/$f" ]; then pass; else fail "${d##*/} holds no $f"; fi
  done
  expect_ok "${d##*/}: the relative links of its .md files" "${ship_docs[@]}" links "$d"
done
expect_ok "the Windows README's and guide's examples" "${ship_docs[@]}" check windows "$windows"
expect_ok "the Linux README's and guide's examples" "${ship_docs[@]}" check linux "$linux"
# The Windows manual is written for Windows: no Linux library, no checkout's dist/, no sh prompt.
if grep -nE '\.so\b|dist/|^\$ ' "$windows/docs/vdfhost.md" >"$work/out"; then
  sed 's/^/    /' "$work/out"; fail "the Windows archive's docs/vdfhost.md shows Linux things"
else pass; fi
# ... and none of its template's words: a marker line or a fence's exit status.
if grep -nE '^@|^```.*exit=' "$windows/docs/vdfhost.md" >"$work/out"; then
  sed 's/^/    /' "$work/out"; fail "the Windows archive's docs/vdfhost.md shows its template's words"
else pass; fi
# The checks catch a broken link and an output that drifted from the text.
cp -r "$linux" "$work/broken-linux"
printf '\nSee [the gone page](docs/gone.md).\n' >>"$work/broken-linux/README.md"
if "${ship_docs[@]}" links "$work/broken-linux" >"$work/out" 2>&1; then
  fail "a broken link passes the link check"
elif grep -q "README.md: (docs/gone.md): no file docs/gone.md" "$work/out"; then pass; else
  sed 's/^/    /' "$work/out"; fail "the link check does not name the broken link"
fi
rm -rf "$work/broken-linux"
mkdir "$work/drift" && cp "$downloads"/* "$work/drift/" && cp -r "$linux" "$work/drift/"
sed -i 's/^result  11\.223348178116282$/result  11.223348178116283/' "$work/drift/${linux##*/}/README.md"
# The archive's own list made again, so that only the drifted output differs.
/usr/bin/python3 scripts/sha256sums.py "$work/drift/${linux##*/}"
if "${ship_docs[@]}" check linux "$work/drift/${linux##*/}" >"$work/out" 2>&1; then
  fail "a drifted output passes the examples check"
elif grep -q "examples, 1 differ" "$work/out"; then pass; else
  sed 's/^/    /' "$work/out"; fail "the examples check does not find the one drifted output"
fi
# ... and a Windows example that fails where its fence says it succeeds: the guide's
# --thousands "." with its quotes escaped twice, as a runner that quoted the line again ran it.
mkdir "$work/quoted" && cp "$downloads"/* "$work/quoted/" && cp -r "$windows" "$work/quoted/"
sed -i 's/ --thousands "\."$/ --thousands "\\"\.\\""/' "$work/quoted/${windows##*/}/docs/modelling.md"
/usr/bin/python3 scripts/sha256sums.py "$work/quoted/${windows##*/}"
if "${ship_docs[@]}" check windows "$work/quoted/${windows##*/}" >"$work/out" 2>&1; then
  fail "a Windows example refused where its fence says it succeeds passes the examples check"
elif grep -q '^  exited with 2, not 0' "$work/out"; then pass; else
  sed 's/^/    /' "$work/out"; fail "the examples check does not refuse the failing Windows example"
fi

# 5. The wheels.
expect_ok "tests/release/check_wheel.py on the wheels" /usr/bin/python3 tests/release/check_wheel.py "$downloads"/*.whl
wheel=$downloads/talvo_vdf-$version-py3-none
/usr/bin/python3 tests/release/wheel_faults.py "$wheel-$(target windows-x64 wheel).whl" \
  "$wheel-$(target windows-x86 wheel).whl" "$work/faults" |
while IFS=$'\t' read -r fault words; do
  if /usr/bin/python3 tests/release/check_wheel.py "$work/faults/$fault"/*.whl >"$work/out" 2>&1; then
    echo "  FAILED: check_wheel.py passes a wheel with the fault $fault"
  elif ! grep -qF "$words" "$work/out"; then
    sed 's/^/    /' "$work/out"; echo "  FAILED: check_wheel.py does not say '$words' of the fault $fault"
  else echo "  caught $fault"; fi
done >"$work/caught"
cat "$work/caught"
if grep -q FAILED "$work/caught" || [ "$(grep -c caught "$work/caught")" -ne 4 ]; then
  fail "check_wheel.py misses a fault"
else pass; fi

for t in "${platforms[@]}"; do
  w=$work/wheel-$t
  mkdir -p "$w" && (cd "$w" && unzip -q "$wheel-$(target "$t" wheel).whl")
  cp -r tests/conformance/data "$w/data"
  s=$(target "$t" suffix) ext=$(target "$t" extension)
  case $(target "$t" runner) in
    wine)
      expect_ok "$t wheel: the loop library's imports" cmake -DFILE="$w/talvo_vdf/talvo_loop$s.$ext" \
        -DOBJDUMP="$(target "$t" triple)-objdump" -P tests/loop/check_imports.cmake
      args=("talvo_vdf\\talvo_loop$s.$ext" data) run=("$wine_run" "$here/build/$t/tests/loop/loop_test.exe")
      sep='\' ;;
    *) args=("talvo_vdf/talvo_loop$s.$ext" data) run=("$here/build/$t/tests/loop/loop_test") sep=/ ;;
  esac
  for lib in "$w"/talvo_vdf/talvo_loop* "$w"/talvo_vdf/plugins/*; do
    name=${lib##*/}
    case $name in talvo_loop*) b=build/$t/loop/$name ;; *) b=build/$t/$name ;; esac
    if cmp -s "$lib" "$b"; then pass; else fail "$t wheel: $name is not $b"; fi
  done
  while IFS=$'\t' read -r project _ _ _ output _; do
    args+=("$project=talvo_vdf${sep}plugins${sep}$output$s.$ext")
  done < <(tail -n +2 plugins/plugin_list.tsv)
  expect_ok "$t wheel: the loop test on its plug-ins" sh -c 'cd "$0" && "$@"' "$w" "${run[@]}" "${args[@]}"
  grep -h "^loop_test:" "$work/out" | sed "s/^/  $t wheel: /"
done

# The Linux x86-64 wheel as pip installs it, into a fresh venv that sees Debian's numpy and
# pytest; pip without this machine's settings.
venv=$work/venv
clean_env=(env -u PIP_FIND_LINKS -u PIP_INDEX_URL -u PIP_EXTRA_INDEX_URL -u PYTHONPATH PIP_CONFIG_FILE=/dev/null)
expect_ok "a fresh venv" /usr/bin/python3 -m venv --system-site-packages "$venv"
expect_ok "pip install --no-index of the Linux x86-64 wheel" "${clean_env[@]}" "$venv/bin/python" -m pip install --no-index "$wheel-$(target linux-x64 wheel).whl"
got=$(cd / && "${clean_env[@]}" "$venv/bin/python" -c 'import talvo_vdf; print(talvo_vdf.load("KV_4armig").calc(volume=1000, diameter=20))' 2>&1)
if [ "$got" = 10.804359590076912 ]; then pass; else fail "the installed wheel's KV_4armig at volume 1000, D 20 gives '$got', not 10.804359590076912"; fi
# The Windows README's Python example, run as it stands with this wheel (no Windows Python under
# Wine): it prints what the comments of its print lines show.
sed -n '/^```python$/,/^```$/p' "$windows/README.md" | sed '1d;$d' >"$work/example.py"
want=$(sed -n 's/^print(.*)  *# //p' "$work/example.py")
shown=$(cd / && "${clean_env[@]}" "$venv/bin/python" "$work/example.py" 2>&1)
if [ -n "$want" ] && [ "$shown" = "$want" ]; then pass; else
  fail "the Windows README's Python example prints '$shown', not what its comments show, '$want'"
fi
(cd / && "${clean_env[@]}" "$venv/bin/python" -m pytest -q -p no:cacheprovider "$here/tests/python" \
   --installed --build "$here/build/linux-x64") >"$work/pytest" 2>&1
rc=$? last=$(tail -n 1 "$work/pytest")
echo "  tests/python against the installed wheel: $last"
if [ "$rc" -eq 0 ] && ! grep -qE "skipped|error|failed" <<<"$last"; then pass; else
  tail -n 30 "$work/pytest" | sed 's/^/    /'; fail "tests/python against the installed wheel"
fi
finish
