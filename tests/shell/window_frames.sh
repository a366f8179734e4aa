#!/usr/bin/env bash
# The windows' places under a real window manager (Xvfb and openbox), whose
# frame is known only after a window is mapped: the main window's outer
# size, frame included, is 577 x 501 and centred; the picture window's outer
# width is 168 at (16, 200); a dialog is centred by its frame at its first
# showing as at later ones, and stays where the user moves it.
#   window_frames.sh GIFT WORKDIR
set -euo pipefail
gift=$1
work=$2
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
# No saved progress of an earlier run asks its question here.
gift_test "window frames" "$work"

# The waits share 100 s, and each takes at most what is left: ctest ends
# the script at 120 s, and a stuck step is reported here by its own message.
end=$((SECONDS + 100))
within() {
  local left=$((end - SECONDS))
  [ "$left" -ge 1 ] || left=1
  echo $((left < $1 ? left : $1))
}

screen_w=1024
screen_h=768
x11_start "${screen_w}x${screen_h}x24"
"$gift" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
trap 'kill $pid 2>/dev/null || true; x11_stop' EXIT

# "X Y W H" of a window's frame: its client geometry grown by _NET_FRAME_EXTENTS.
outer() {
  local x y w h l r t b
  read -r x y w h < <(x11_geometry "$1")
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
centred() {
  local x y w h
  read -r x y w h <<<"$1"
  [ "$x" -eq $(((screen_w - w) / 2)) ] && [ "$y" -eq $(((screen_h - h) / 2)) ]
}
# Window managers and a loaded machine place windows late: a check is given
# 20 seconds of the clock to come true, the player running.
eventually() {
  x11_wait_until "$(within 20)" "$*" --pid "$pid" "$@"
}
main_placed() {
  geometry=$(outer "$main")
  read -r _ _ w h <<<"$geometry"
  [ "$w $h" = "577 501" ] && centred "$geometry"
}
picture_placed() {
  read -r x y w _ < <(outer "$picture")
  [ "$x $y $w" = "16 200 168" ]
}
about_centred() {
  geometry=$(outer "$about")
  centred "$geometry"
}

# The splash window (no frame) and the main window share the title.
main=
framed_main() {
  local id
  for id in $(x11_windows 'Pazzelmoor Gift'); do
    xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [1-9]' && main=$id
  done
  [ -n "$main" ]
}
x11_wait_until "$(within 60)" "a framed main window" --pid "$pid" framed_main || fail "no framed main window"
eventually main_placed || fail "main window frame at $geometry, not 577 x 501 and centred"

# The welcome comes once the first tick has built the board: Play on the
# splash until it stays closed.
splash_closed() {
  local splash
  splash=$(x11_windows 'Pazzelmoor Gift' | grep -v "^$main\$" | head -n 1)
  if [ -n "$splash" ]; then
    x11_key "$splash" Return
    return 1
  fi
  sleep 1
  [ -z "$(x11_windows 'Pazzelmoor Gift' | grep -v "^$main\$" | head -n 1)" ]
}
x11_wait_until "$(within 60)" "the welcome to stay closed" --pid "$pid" splash_closed || fail "the welcome did not close"

x11_key "$main" alt+o p
picture=$(x11_wait_window 'Picture' "$(within 10)") || fail "no picture window"
eventually picture_placed || fail "picture window frame at $x,$y width $w, not 16,200 width 168"

for showing in first second; do
  x11_key "$main" alt+h a
  about=$(x11_wait_window 'About Pazzelmoor Gift' "$(within 10)") || fail "no about box"
  eventually about_centred || fail "about box at its $showing showing at $geometry, not centred"
  if [ "$showing" = first ]; then
    # Moved by the user once placed, it stays where it was moved (longer
    # than the moments in which a window manager places it).
    xdotool windowmove --sync "$about" 40 50
    sleep 3
    read -r x y _ < <(x11_geometry "$about")
    [ "$x $y" = "40 50" ] || fail "about box moved by the user to 40,50 went to $x,$y"
  fi
  x11_key "$about" Escape
  x11_wait_gone "$about" "$(within 10)" || fail "the about box did not close"
done
echo "window frames: main, picture and about box placed by their frames"
