# The targets' facts for the shell, from scripts/targets.tsv (source this file). A row a preset,
# in the order the tests build them; "-" stands for an empty field:
#   role       platform: a plug-in platform of the downloads (dist/, the release, a wheel);
#              page: the explorer page's WebAssembly build; check: the sanitizer and native
#              builds, which run the robustness tests; fuzz: the libFuzzer targets
#   platform   linux, windows or web;  bits  32 or 64
#   suffix     what the file names carry before the extension (x64 for a 64-bit build)
#   extension  of a plug-in file;  wheel  the Python wheel's platform tag
#   runner     native, wine (cmake/wine-run) or node;  triple  the toolchain's target
targets_file=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/targets.tsv

# targets [ROLE...]: the presets of those roles (all without one), one a line, in the table's order.
targets() {
  awk -F'\t' -v roles=" $* " 'NR > 1 && (roles == "  " || index(roles, " " $2 " ")) { print $1 }' \
    "$targets_file"
}

# target PRESET FIELD: the field of the preset's row ("-" as empty); fails for an unknown one.
target() {
  awk -F'\t' -v preset="$1" -v field="$2" '
    NR == 1 { for (i = 1; i <= NF; i++) if ($i == field) c = i; next }
    $1 == preset && c { found = 1; print ($c == "-" ? "" : $c) }
    END { if (!found) { print "scripts/targets.tsv: no preset " preset " with a field " field > "/dev/stderr"; exit 1 } }
  ' "$targets_file"
}
