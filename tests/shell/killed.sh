#!/usr/bin/env bash
# A player ended by a signal leaves no temporary song file behind.
#   killed.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "killed" "$3"
mkdir -p "$work/tmp"
gift_song_make "$player" "$2"

# With job control on, a background job keeps SIGINT as the script has it
# (without, the shell starts it with SIGINT ignored, which the player keeps).
set -m
for sig in TERM INT HUP; do
  TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen "$work/gift" >/dev/null 2>&1 &
  pid=$!
  # The song is written while the gift loads; the three waits fit in ctest's
  # 120 s, so that a stuck player is reported here.
  x11_wait_until 30 "the song file in $work/tmp" --pid "$pid" compgen -G "$work/tmp/jig*" >/dev/null ||
    { echo "no song file was written" >&2; kill -KILL $pid 2>/dev/null; exit 1; }
  kill -$sig $pid
  wait $pid || true
  if compgen -G "$work/tmp/jig*" >/dev/null; then
    echo "SIG$sig left the song file behind" >&2
    exit 1
  fi
done
echo "killed: ok"
