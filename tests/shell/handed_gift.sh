#!/usr/bin/env bash
# The gift handed over as an open descriptor (PZM_GIFT_FD), as the portable
# player's launcher starts the player: a plain player with no gift behind it
# loads the gift from the descriptor although the file was deleted before
# the start, and the descriptor is close-on-exec in the player.
#   handed_gift.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "handed gift" "$3"
mkdir -p "$work/tmp"
# No X here: the player is ended instead of a screenshot taken.
fail() {
  echo "handed gift: $*" >&2
  [ -z "${pid:-}" ] || kill -KILL "$pid" 2>/dev/null || true
  exit 1
}
gift_song_make "$player" "$2"
exec 7<"$work/gift"
rm "$work/gift"

PZM_GIFT_FD=7 TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen "$player" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
# The song is written while the gift loads: the gift came from the descriptor.
x11_wait_until 60 "the song file in $work/tmp" --pid "$pid" compgen -G "$work/tmp/jig*" >/dev/null ||
  { cat "$work/err.txt" >&2; fail "the gift was not loaded"; }
cmp -s "$work/sample.mid" "$work"/tmp/jig* || fail "the song file differs from the gift's song"
flags=$(awk '$1 == "flags:" { print $2 }' "/proc/$pid/fdinfo/7")
(((8#$flags & 8#2000000) != 0)) || fail "descriptor 7 is not close-on-exec (flags $flags)"
kill -TERM "$pid"
wait "$pid" || true
echo "handed gift: ok"
