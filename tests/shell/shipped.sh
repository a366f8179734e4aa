#!/usr/bin/env bash
# The player as gifts carry it: no symbol table or debug information, no
# test library among the libraries it loads, and it is the program at the
# start of the sample gift.
#   shipped.sh PLAYER SAMPLE_GIFT
set -euo pipefail
player=$1
gift=$2
fail() {
  echo "shipped player: $*" >&2
  exit 1
}
sections=$(readelf -S -W "$player")
for s in .symtab .debug_info .debug_line; do
  grep -qF " $s " <<<"$sections" && fail "$player has a $s section"
done
libs=$(ldd "$player")
grep -qi 'libQt6Test' <<<"$libs" && fail "$player loads Qt Test"
grep -q 'libQt6Widgets' <<<"$libs" || fail "ldd shows no Qt Widgets: $libs"
size=$(stat -c %s "$player")
cmp -s -n "$size" "$player" "$gift" || fail "$gift does not start with $player"
echo "shipped player: ok ($size bytes; the sample gift $(stat -c %s "$gift") bytes)"
