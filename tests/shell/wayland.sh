#!/usr/bin/env bash
# The player on its own Qt's Wayland platform, under weston (its X11 backend
# on a private Xvfb, drawing with pixman, so that real input reaches the
# player through the compositor): the welcome is closed with Enter and the
# board on the compositor's screen is giftpack's board for that size, pixel
# for pixel (end_to_end.sh holds the X11 board to the same), opaque: no
# compositor background shows through it.
#   wayland.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
# shellcheck source=tests/shell/weston.sh
source "$(dirname "$0")/weston.sh"
gift_test "wayland" "$work"
gift_make "$player" "$giftpack" 480x360 24 7

x11_start 1024x768x24
gift_pid=
cleanup() {
  if [ -n "$gift_pid" ]; then
    kill "$gift_pid" 2>/dev/null || true
    wait "$gift_pid" 2>/dev/null || true
  fi
  weston_stop
  x11_stop
}
trap cleanup EXIT
weston_start "$work/weston.log" 800 600 || fail "no compositor"
screen=$weston_screen
# The compositor's screen without the player; below its panel (which has a
# clock) the main window is what differs from it.
x11_wait_still "$work/empty.png" "$screen" 30 0.5 || fail "the compositor's screen did not settle"

# press_until_change SHOT REFERENCE KEY...: presses the keys, again after each
# 5 s without a change, until the board differs from REFERENCE (SHOT is left
# with the changed screen); false after a minute or when the player has ended.
press_until_change() {
  local shot=$1 reference=$2 deadline=$((SECONDS + 60))
  shift 2
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$gift_pid" 2>/dev/null || { cat "$work/err.txt" >&2; fail "the player ended"; }
    xdotool key --delay 80 "$@"
    x11_wait_change "$shot" "$screen" "$reference" "$board_part" 5 2>/dev/null && return 0
  done
  return 1
}

# The player's own start marks say when the welcome has drawn itself.
XDG_RUNTIME_DIR=$weston_runtime WAYLAND_DISPLAY=$weston_socket QT_QPA_PLATFORM=wayland PZM_TRACE=start \
  "$work/gift" >"$work/out.txt" 2>"$work/err.txt" &
gift_pid=$!

# The board shows once the build is done, under the welcome; Enter closes it.
deadline=$((SECONDS + 60))
until grep -q 'start-trace [0-9]* welcome painted' "$work/err.txt"; do
  kill -0 "$gift_pid" 2>/dev/null || { cat "$work/err.txt" >&2; fail "the player ended"; }
  [ "$SECONDS" -lt "$deadline" ] || fail "the welcome was not drawn within 60 s"
  sleep 0.1
done
x11_wait_still "$work/welcome.png" "$screen" 30 0.5 || fail "the screen did not settle under the welcome"
[ "$(x11_count "$work/welcome.png" "$board_color")" -gt 10000 ] || fail "no board under the welcome"
# Changes are looked for on the board alone: the compositor's panel has a clock.
read -r bx by bw bh <<<"$(x11_box "$work/welcome.png" "$board_color")"
board_part="${bw}x${bh}+$bx+$by"
x11_activate "$screen"
weston_point 700 580
# Enter again while the welcome stays: one that came before the compositor gave
# it the keyboard went elsewhere.
press_until_change "$work/board.png" "$work/welcome.png" Return || fail "the welcome did not close"
x11_wait_still "$work/board.png" "$screen" 30 1.2 || fail "the screen did not settle"
read -r bx by bw bh <<<"$(x11_box "$work/board.png" "$board_color")"
[ -n "${bw:-}" ] || fail "no board colour on the screen"
echo "board ${bw}x${bh} at ($bx, $by)"
"$giftpack" cut "$work/gift" --board "${bw}x${bh}" --png "$work/cut" >"$work/cut.json"
x11_crop "$work/board.png" "$bx" "$by" "$bw" "$bh" "$work/board-only.png"
if x11_differ "$work/board-only.png" "$work/cut/board.png"; then
  convert "$work/board-only.png" "$work/cut/board.png" -compose difference -composite "$work/difference.png"
  fail "the board under Wayland is not giftpack's board (difference.png)"
fi

# A secondary window is kept over the main window (Qt makes the active
# window a parentless dialog's transient parent):
# the about box's middle lies on the board.
# Asked again while nothing shows: keys that came while the compositor moved
# the keyboard from the closed welcome to the main window went nowhere.
press_until_change "$work/about.png" "$work/board.png" alt+h a || fail "no about box over the board"
x11_wait_still "$work/about.png" "$screen" 30 0.5 || fail "the screen did not settle with the about box"
convert "$work/board.png" "$work/about.png" -compose difference -composite -alpha off -colorspace gray \
  -threshold 0 "$work/about-changed.png"
read -r ax ay aw ah <<<"$(x11_box "$work/about-changed.png" ffffff)" || fail "no about box found"
echo "about box ${aw}x${ah} at ($ax, $ay)"
mx=$((ax + aw / 2))
my=$((ay + ah / 2))
[ "$mx" -ge "$bx" ] && [ "$mx" -lt $((bx + bw)) ] && [ "$my" -ge "$by" ] && [ "$my" -lt $((by + bh)) ] ||
  fail "the about box's middle ($mx, $my) is not over the main window's board"

# Maximised from the button of the title bar Qt draws, the window fills the
# screen and the player goes on (a client that gives a maximised window
# another size is ended by the compositor). The pointer waits where it was
# on the empty screen.
weston_point 799 599
press_until_change "$work/closed.png" "$work/about.png" Return || fail "the about box did not close"
x11_wait_still "$work/closed.png" "$screen" 30 0.5 || fail "the screen did not settle after the about box"
below_panel="800x560+0+40"
convert "$work/empty.png" "$work/closed.png" -crop "$below_panel" +repage -compose difference -composite \
  -alpha off -colorspace gray -threshold 0 "$work/window.png"
read -r wx wy ww _ <<<"$(x11_box "$work/window.png" ffffff)" || fail "no main window found"
wy=$((wy + 40))
maximised() {
  x11_screenshot "$work/maximised.png" "$screen" &&
    read -r _ _ bw _ <<<"$(x11_box "$work/maximised.png" "$board_color")" && [ "${bw:-0}" -ge 790 ]
}
# Clicked again while nothing changes: a click that came as the pointer
# arrived may have gone to no button.
for _ in $(seq 3); do
  weston_point $((wx + ww - 40)) $((wy + 13))
  sleep 0.3
  xdotool click 1
  x11_wait_until 10 "the board to fill the screen's width" --pid "$gift_pid" maximised 2>/dev/null && break
done
ended() { kill -0 "$gift_pid" 2>/dev/null || { cat "$work/err.txt" >&2; fail "the player ended once maximised"; }; }
ended
maximised || fail "the maximised window's board is not the screen's width (maximised.png)"
sleep 1
ended
maximised || fail "the window did not stay maximised (maximised.png)"
echo "wayland: ok"
