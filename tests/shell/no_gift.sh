#!/usr/bin/env bash
# The player without a gift behind it. --help and --version answer on
# standard output without a display; started plainly under Xvfb and openbox
# it says what it is in a window, Enter closes it and it ends with status 0.
# The same player with damaged bytes behind it is a damaged gift: its error
# box, a failure status and the message on standard error. A portable
# player given as well (its launcher and runtime, nothing behind) says what
# it is like the plain one.
#   no_gift.sh PLAYER WORKDIR [PORTABLE]
set -euo pipefail
player=$1
work=$2
portable=${3:-}
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "no gift" "$work"

for switch in --help -h --version -V; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$player" "$switch" >"$work/out.txt" 2>"$work/err.txt" ||
    status=$?
  [ "$status" -eq 0 ] || fail "$switch: status $status"
  [ ! -s "$work/err.txt" ] || { cat "$work/err.txt" >&2; fail "$switch: output on standard error"; }
  case $switch in
  --help | -h) want="giftpack make --picture PICTURE.jpg -o GIFT" ;;
  *) want="Pazzelmoor Gift v" ;;
  esac
  grep -qF -- "$want" "$work/out.txt" || { cat "$work/out.txt" >&2; fail "$switch: no '$want'"; }
done

cp "$player" "$work/damaged"
printf 'not a gift' >>"$work/damaged"

x11_start
# The portable player's runtime goes to a cache of the test's own.
export XDG_CACHE_HOME=$work/cache
for copy in "$player" "$work/damaged" ${portable:+"$portable"}; do
  "$copy" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  box=$(x11_wait_window "$title" 30 modal)
  x11_screenshot "$work/$(basename "$copy").png" "$box"
  x11_key "$box" Return
  gift_wait_end
  if [ "$copy" != "$work/damaged" ]; then
    [ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; fail "the player on its own ended with status $status"; }
    ! grep -q "damaged" "$work/err.txt" || { cat "$work/err.txt" >&2; fail "the player on its own calls itself damaged"; }
  else
    [ "$status" -ne 0 ] || fail "the damaged gift ended with status 0"
    grep -q "This jigsaw gift file is damaged and cannot be opened" "$work/err.txt" || {
      cat "$work/err.txt" >&2
      fail "no message on standard error for the damaged gift"
    }
  fi
done
echo "no gift: ok"
