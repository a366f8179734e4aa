#!/usr/bin/env bash
# The guide stays true: the layer picture in docs/architecture.md is the one
# tools/check-layering --picture draws from its rules, and every file, folder,
# class, function and switch that CONTRIBUTING.md and docs/architecture.md
# name in `code` exists in the sources.
#   guide_check.sh ROOT
set -euo pipefail
root=$1
cd "$root"
fail() {
  echo "guide: $*" >&2
  exit 1
}
docs=(CONTRIBUTING.md docs/architecture.md)
for d in "${docs[@]}"; do [ -f "$d" ] || fail "no $d"; done

marker='<!-- The layer picture: tools/check-layering --picture draws it from its rules. -->'
grep -qxF "$marker" docs/architecture.md || fail "no layer picture marker in docs/architecture.md"
drawn=$(awk -v m="$marker" '$0 == m { on = 1; next } on { print; if (n++ && $0 == "```") exit }' docs/architecture.md)
[ "$drawn" = "$(bash tools/check-layering --picture "$root")" ] ||
  fail "docs/architecture.md's layer picture is not the rules' (paste tools/check-layering --picture below its marker)"

folders="platform gift picture pieces board play audio app dialogs resources maker portable tools tests bench fuzz"
sources=()
for f in $folders; do [ -d "$f" ] && sources+=("$f"); done
missing=0
while IFS= read -r span; do
  case $span in
  */* | *.h | *.cpp | *.sh | *.md | *.cmake)
    # A path from the repository's root, when it starts at one of its folders.
    first=${span%%/*}
    [[ " $folders docs packaging cmake .ci " == *" $first "* ]] || continue
    path=${span%%:*}
    # shellcheck disable=SC2086
    compgen -G "$path" >/dev/null || { echo "guide: $span does not exist" >&2; missing=1; }
    ;;
  *)
    # A name: a class (T...), a function (Name or Name()), a member (T::Name)
    # or an environment switch (PZM_...).
    name=${span%()}
    name=${name##*::}
    [[ "$name" =~ ^(T[A-Z][A-Za-z0-9]*|[A-Z][a-z]+[A-Z][A-Za-z0-9]*|PZM_[A-Z0-9_]+)$ ]] || continue
    # A program's name may be its source file's (bench/DecodeBench.cpp).
    grep -rqw --include='*.h' --include='*.cpp' --include='*.sh' --include='*.txt' --include='*.cmake' -- "$name" \
      "${sources[@]}" cmake CMakeLists.txt || [ -n "$(find "${sources[@]}" -name "$name.*" -print -quit)" ] ||
      { echo "guide: \`$span\` is named nowhere in the sources" >&2; missing=1; }
    ;;
  esac
done < <(grep -ohE '`[^` ]+`' "${docs[@]}" | tr -d '`' | sort -u)
[ "$missing" -eq 0 ] || fail "names above are out of date"
echo "guide: ok"
