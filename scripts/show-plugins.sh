#!/usr/bin/env bash
# Shows what the built plug-ins are and compute, with our own host: dist/vdfhost/linux-x64/vdfhost
# on the Linux x86-64 builds in dist/ (the same plug-ins as the DLLs). Prints each plug-in's
# identity and a short table of impedances, and draws each plug-in's curves into docs/curves/ as
# its row of plugins/plugin_list.tsv says (picture_*). Called by scripts/dist.sh.
#
#   DIST=dist DOCS=docs scripts/show-plugins.sh      (the defaults)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
list=$(pwd)/plugins/plugin_list.tsv
dist=$(cd "${DIST:-dist}" && pwd)
docs=${DOCS:-docs}
host=$dist/vdfhost/linux-x64/vdfhost
if [ ! -x "$host" ]; then
  echo "show-plugins: no $host; build with scripts/dist.sh" >&2
  exit 1
fi
rm -rf "$docs/curves"
mkdir -p "$docs/curves"
docs=$(cd "$docs" && pwd)
volumes=(0 500 1000 2000 3000 6000)
cd "$dist"

# Calls FUNCTION with the list's columns as shell variables, once per plug-in.
each_plugin() {
  local header line i file
  local -a names values
  { IFS=$'\t' read -r header; IFS=$'\t' read -r -a names <<<"$header"
    while IFS=$'\t' read -r line; do
      IFS=$'\t' read -r -a values <<<"$line"
      for i in "${!names[@]}"; do local "${names[$i]}=${values[$i]}"; done
      file=${output}x64.so
      "$@"
    done; } <"$list"
}

identity_row() {
  local info
  info=$("$host" info "$file")
  field() { sed -n "s/^  $1 *//p" <<<"$info"; }
  printf '%s|%s|%s|%s|%s|%s\n' "$(field identifier)" "$(field name)" "$(field 'interface version')" \
    "$(field IsThreadSafe)" "$(field DependsOnTSys)" "$(field exports | sed 's/.*(all \(.*\))/\1 of 9/')"
}

impedance_row() {
  local args=() v r
  [ "$integer_default" = - ] || args=(--integer "$integer_default")
  printf '%s|%s|%s|' "$id" "$integer_default" "$unit"
  for v in "${volumes[@]}"; do
    # calc's notes on standard error repeat what the table shows; its errors still reach it.
    r=$("$host" calc "$file" --volume "$v" "${args[@]}" 2> >(grep -v '^vdfhost: note:' >&2) |
        sed -n 's/^result  //p')
    if [ "$r" = "1e+11" ]; then printf 'out of range|'; else printf '%.6g|' "$r"; fi
  done
  printf '\n'
}

pictures() {
  local svg=$docs/curves/${name,,} args=() title=$name
  if [ "$picture_integers" != - ]; then
    args+=(--integer "$picture_integers" --integer-label "$integer_alias")
    title="$name: impedance by $integer_alias"
  fi
  [ "$picture_y_max" = - ] || args+=(--y-max "$picture_y_max")
  [ "$picture_log" = no ] || args+=(--log)
  "$host" plot "$file" --volume "$volume_from:$volume_to" "${args[@]}" --title "$title" -o "$svg.svg"
  if [ "$picture_zoom" != - ]; then
    "$host" plot "$file" --volume "$picture_zoom" "${args[@]}" \
      --title "$name near its switch points, volume ${picture_zoom/:/ to }" -o "${svg}_zoom.svg"
  fi
}

table() { column -t -s '|' | sed -e 's/^/  /' -e 's/ *$//'; }

echo
echo "The plug-ins, as vdfhost sees them (Linux x86-64 builds):"
{ echo "identifier|name|version|IsThreadSafe|DependsOnTSys|exports"; each_plugin identity_row; } | table
echo
echo "Impedances by volume, the other inputs at vdfhost's defaults:"
{ printf 'plug-in|integerValue|unit|'; printf '%s|' "${volumes[@]}"; printf '\n'; each_plugin impedance_row; } | table
each_plugin pictures
echo
echo "Curves: $(ls "$docs"/curves/*.svg | tr '\n' ' ')"
