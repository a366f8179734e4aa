#!/usr/bin/env bash
# A window larger than the screen's free area keeps its title bar on the
# screen: at a screen scale of 2 on an 800 x 600 screen, the order form
# (1190 x 1196 pixels) and the main window are placed with their frames'
# top-left corners on the screen, not centred above and left of it.
#   large_window.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "large window" "$work"
gift_make "$player" "$giftpack" 240x180 12 3

export QT_SCALE_FACTOR=2
x11_start 800x600x24
gift_start

# "X Y" of a window's frame: its client's place less _NET_FRAME_EXTENTS.
frame_corner() {
  local x y l t
  read -r x y _ < <(x11_geometry "$1")
  read -r l _ t _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - l)) $((y - t))"
}
# corner_on_screen WID: whether the frame's corner (left in x and y) is on the screen.
corner_on_screen() {
  corner=$(frame_corner "$1")
  read -r x y <<<"$corner"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ]
}
# on_screen NAME WID: the frame's corner on the screen, given 20 seconds
# (openbox places a window after its mapping, the player again once it knows
# the frame).
on_screen() {
  corner=
  x11_wait_until 20 "the $1's frame on the screen" --pid "$pid" corner_on_screen "$2" ||
    fail "the $1's frame starts at ($corner), off the screen"
}

on_screen "main window" "$main"
x11_key "$main" alt+h o
order=$(x11_wait_window 'Order Form' 10) || fail "no order form"
on_screen "order form" "$order"
read -r _ _ w h < <(x11_geometry "$order")
[ "$h" -gt 600 ] || fail "the order form is ${w}x$h: not larger than the screen"
echo "large window: order form ${w}x$h with its frame at ($x, $y)"
x11_key "$order" Escape
x11_wait_gone "$order" 10 || fail "the order form did not close"
gift_close
echo "large window: ok"
