#!/usr/bin/env bash
# Checks the release as a modeller receives it. Run by scripts/test.sh after the tests' builds.
#   1. scripts/release.sh writes the release of this tree, and again of a copy of it in another
#      folder (the two side by side): every file in them, the archives and SHA256SUMS are the
#      same bytes in both, and every binary in them is the one the tests ran (build/<target>).
#   2. The archives unpacked into an empty folder match SHA256SUMS (sha256sum -c).
#   3. From the unpacked archives, each plug-in of the list is there for every target and its
#      vdfhost (the Windows ones under Wine) shows its identity, SHA-256 and version (info),
#      verifies it against its golden table (verify) and checks the list (check-sums).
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

# The same tree in a folder of another name and depth, without build/ and release/.
copy=$work/checked-out/elsewhere/talvo
mkdir -p "$copy"
git ls-files -co --exclude-standard -z | tar --null -T - -cf - | tar -xf - -C "$copy"

echo "  building the release here and in $copy"
./scripts/release.sh "$work/here" >"$work/here.log" 2>&1 & first=$!
"$copy/scripts/release.sh" "$work/there" >"$work/there.log" 2>&1 & second=$!
wait $first || { cat "$work/here.log"; fail "scripts/release.sh"; finish; }
wait $second || { cat "$work/there.log"; fail "scripts/release.sh in $copy"; finish; }
grep -h warning "$work/here.log" | sed 's/^/  /'

# 1. Same bytes: SHA256SUMS lists the archives and every file in them.
if cmp -s "$work/here/SHA256SUMS" "$work/there/SHA256SUMS"; then
  echo "  $(wc -l <"$work/here/SHA256SUMS") files the same in both builds"; pass
else
  diff <(sort -k2 "$work/here/SHA256SUMS") <(sort -k2 "$work/there/SHA256SUMS") |
    sed -nE 's/^< [0-9a-f]+  (.*)/\1/p' | while read -r f; do echo "  FAILED: $f differs between the builds"; done
  fail "the two builds differ"
fi

# 2. Unpacked into an empty folder, the archives match the list.
unpacked=$work/unpacked
mkdir "$unpacked" && cp "$work/here"/* "$unpacked/"
(cd "$unpacked" && unzip -q ./*-windows.zip && tar -xzf ./*-linux.tar.gz)
windows=$(ls -d "$unpacked"/*-windows) linux=$(ls -d "$unpacked"/*-linux)
version=${windows##*/talvo-vdf-}; version=${version%-windows}
if out=$(cd "$unpacked" && sha256sum -c --quiet SHA256SUMS 2>&1); then pass; else
  echo "$out" | sed 's/^/    /'; fail "sha256sum -c SHA256SUMS"
fi

# ... and so does each unpacked vdfhost, the Windows ones with the paths taken from the list's
# folder under Wine.
for host in $(cd "$unpacked" && ls -d ./*/vdfhost/*/vdfhost.exe ./*/vdfhost/*/vdfhost); do
  case $host in *.exe) run=("$here/cmake/wine-run" "$host") ;; *) run=("$host") ;; esac
  if (cd "$unpacked" && "${run[@]}" check-sums SHA256SUMS) >"$work/sums" 2>&1; then pass; else
    sed 's/^/    /' "$work/sums"; fail "$host check-sums SHA256SUMS"
  fi
done

# The released binaries are the tested ones.
while read -r sum path; do
  name=${path#*/}
  case $name in
    vdfhost/*) t=${name#vdfhost/}; t=${t%%/*}; tested=build/$t/vdfhost/${name##*/} ;;
    *x64.dll) tested=build/windows-x64/$name ;;
    *.dll) tested=build/windows-x86/$name ;;
    *x64.so) tested=build/linux-x64/$name ;;
    *.so) tested=build/linux-x86/$name ;;
    explorer/*) tested=build/wasm/$name ;;
    *) continue ;;
  esac
  if cmp -s "$unpacked/$path" "$tested"; then pass; else fail "$path is not $tested"; fi
done <"$unpacked/SHA256SUMS"

# The explorer page as the Windows archive holds it, opened from file:// in chromium.
if node tests/explorer/explorer_test.js --page "$windows/explorer" --native build/linux-x64 \
     --log build/explorer-log-release >"$work/explorer" 2>&1; then pass; else
  sed 's/^/    /' "$work/explorer"; fail "the unpacked explorer page"
fi

# 3. Each plug-in, for every target, as the archive holds it.
while IFS=$'\t' read -r project id _ _ output _; do
  for t in windows-x86 windows-x64 linux-x86 linux-x64; do
    case $t in
      windows-*) dir=$windows ext=dll host=("$here/cmake/wine-run" "vdfhost/$t/vdfhost.exe") ;;
      *) dir=$linux ext=so host=(vdfhost/$t/vdfhost) ;;
    esac
    case $t in *-x64) file=${output}x64.$ext ;; *) file=$output.$ext ;; esac
    if [ ! -f "$dir/$file" ]; then fail "$t: no $file in the archive"; continue; fi
    # Output into files, not pipes: Wine's service processes keep a pipe open after the program.
    (cd "$dir" && "${host[@]}" info "$file") >"$work/info" 2>&1
    want=("^  identifier +$id\$" "^  sha256 +$(sha256sum "$dir/$file" | cut -d' ' -f1)\$")
    [ "$ext" = dll ] && want+=("^  FileVersion +$version\$")
    for w in "${want[@]}"; do
      if tr -d '\r' <"$work/info" | grep -qE "$w"; then pass; else
        sed 's/^/    /' "$work/info"; fail "$t: vdfhost info $file shows no line $w"
      fi
    done
    if (cd "$dir" && "${host[@]}" verify "$file" "$windows/golden/$project.golden") >"$work/verify" 2>&1; then
      line=$(tr -d '\r' <"$work/verify" | head -n 1); echo "  $t $file: ${line##*: }"; pass
    else
      sed 's/^/    /' "$work/verify"; fail "$t: vdfhost verify $file"
    fi
  done
done < <(tail -n +2 plugins/plugin_list.tsv)
finish
