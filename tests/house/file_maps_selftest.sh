#!/usr/bin/env bash
# The file-map check on a small tree: a true map passes; a method moved to
# another file, a file left off the map and a class spread over two files
# without a map fail, each with its message.
#   file_maps_selftest.sh CHECK WORKDIR
set -euo pipefail
check=$1
work=$2
fail() {
  echo "file maps self-test: $*" >&2
  exit 1
}
# tree: board/Move.h maps TMove to One.cpp (First, TMove) and Two.cpp (Second).
tree() {
  rm -rf "$work"
  mkdir -p "$work/board"
  cat >"$work/board/Move.h" <<'H'
// TMove's methods, by file (tools/check-file-maps keeps this true):
//   board/One.cpp   the first group: TMove,
//                   First
//   board/Two.cpp   the second group: Second
class TMove {};
H
  printf 'TMove::TMove() {}\nvoid TMove::First() {}\n' >"$work/board/One.cpp"
  printf 'int TMove::Second() const {\n    return TRect::FromSize(0);\n}\nTRect Other() { return TRect::Get(); }\n' \
    >"$work/board/Two.cpp"
}
# expect WHAT MESSAGE: the check fails on the tree with MESSAGE.
expect() {
  local status=0
  "$check" "$work" >"$work.out" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "$1: the check passed"
  grep -qF "$2" "$work.out" || { cat "$work.out" >&2; fail "$1: no '$2'"; }
}

tree
"$check" "$work" >/dev/null 2>&1 || { "$check" "$work" || true; fail "a true map failed"; }

tree
printf 'void TMove::Second() {}\n' >"$work/board/One.cpp"
printf 'void TMove::Third() {}\n' >"$work/board/Two.cpp"
expect "moved method" "TMove::Second is not defined in board/Two.cpp"

tree
printf 'void TMove::Third() {}\n' >"$work/board/Three.cpp"
expect "file off the map" "but its methods are defined in board/One.cpp board/Three.cpp board/Two.cpp"

tree
printf 'void TBand::A() {}\n' >"$work/board/BandA.cpp"
printf 'void TBand::B() {}\n' >"$work/board/BandB.cpp"
expect "unmapped class" "TBand has methods in several files but no map"
echo "file maps self-test: ok"
