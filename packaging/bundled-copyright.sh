#!/usr/bin/env bash
# The package's copyright file: ours (packaging/copyright), then, when the
# package carries portable players, a paragraph for them naming the Debian
# packages whose files their runtime carries, as this machine's dpkg knows
# them: the libraries, the Qt plugins, the fonts, the soundfont and ALSA's
# configuration. Those files keep the licences of their packages; a file
# that differs from its package's (ICU's data cut down, an empty stub of a
# library) is named beside the package.
#   bundled-copyright.sh COPYRIGHT OUT [RUNTIME...]
set -euo pipefail
copyright=$1
out=$2
shift 2
declare -A origin=()  # runtime file -> where the build machine has it
for runtime in "$@"; do
  while IFS= read -r file; do
    rel=${file#"$runtime"/}
    case $rel in
    lib/alsa-lib/*) paths=("/usr/lib/x86_64-linux-gnu/${rel#lib/}") ;;
    lib/*) paths=("/lib/x86_64-linux-gnu/${rel#lib/}" "/usr/lib/x86_64-linux-gnu/${rel#lib/}") ;;
    plugins/*) paths=("/usr/lib/x86_64-linux-gnu/qt6/${rel}") ;;
    share/fonts/*) paths=("$(find /usr/share/fonts -name "${rel##*/}" -print -quit)") ;;
    share/*) paths=("/usr/${rel}") ;;
    *) continue ;;
    esac
    for p in "${paths[@]}"; do
      [ -n "$p" ] && [ -e "$p" ] && { origin[$file]=$p; break; }
    done
  done < <(find "$runtime" -type f)
done

# One dpkg query for every path: "package:arch: path" lines.
# Each path in both spellings of merged /usr: dpkg knows one of them.
queries=()
for path in "${origin[@]}"; do
  queries+=("$path")
  case $path in
  /usr/lib/*) queries+=("${path#/usr}") ;;
  /lib/*) queries+=("/usr$path") ;;
  esac
done
declare -A owner=()
if [ ${#queries[@]} -gt 0 ]; then
  while IFS= read -r line; do
    pkg=${line%%: *}
    owner[${line#*: }]=${pkg%%:*}
  done < <(dpkg -S "${queries[@]}" 2>/dev/null || true)
fi
declare -A changed=()
listed=()
for file in "${!origin[@]}"; do
  path=${origin[$file]}
  pkg=${owner[$path]:-}
  # dpkg may know a library under the other spelling of merged /usr.
  [ -n "$pkg" ] || pkg=${owner[${path/#\/usr\/lib\//\/lib\/}]:-${owner[${path/#\/lib\//\/usr\/lib\/}]:-}}
  [ -n "$pkg" ] || continue
  listed+=("$pkg")
  cmp -s "$file" "$(readlink -f "$path")" || [[ " ${changed[$pkg]:-} " == *" ${path##*/} "* ]] ||
    changed[$pkg]="${changed[$pkg]:-} ${path##*/}"
done

cp "$copyright" "$out.tmp"
if [ ${#listed[@]} -gt 0 ]; then
  {
    echo
    echo "Files: usr/lib/pazzelmoor-gift/*"
    echo "Copyright: 2026-2027 The Pazzelmoor Gift team, and the authors of the packages below"
    echo "License: bundled"
    echo " The portable players are the player and its launcher, followed by a"
    echo " runtime holding files of the following Debian 12 packages (the C"
    echo " library and loader, Qt 6, the audio and X libraries, the fonts, the"
    echo " soundfont), unchanged unless named. Each of those files is under the"
    echo " licence that /usr/share/doc/PACKAGE/copyright of its package states."
    echo " ."
    printf '%s\n' "${listed[@]}" | sort -u | while read -r p; do
      line="   $p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null | head -n 1)"
      [ -z "${changed[$p]:-}" ] || line="$line (changed:${changed[$p]})"
      echo "$line"
    done
  } >>"$out.tmp"
fi
mv "$out.tmp" "$out"
