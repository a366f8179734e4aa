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
gift_test "wayland" "$work"
gift_make "$player" "$giftpack" 480x360 24 7

x11_start 1024x768x24
# Short: the compositor's socket path must fit a socket address.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/pzm-wl.XXXXXX")
chmod 700 "$runtime"
weston_pid=
gift_pid=
cleanup() {
  local p
  for p in $gift_pid $weston_pid; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$runtime"
  x11_stop
}
trap cleanup EXIT

# There before weston: its output is read while the shell starts it.
: >"$work/weston.log"
XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman --width=800 --height=600 \
  --socket=pzm-wayland --idle-time=0 --shell=desktop-shell.so >"$work/weston.log" 2>&1 &
weston_pid=$!
screen=
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  screen=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
  [ -n "$screen" ] && [ -S "$runtime/pzm-wayland" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; fail "weston did not start"; }
  sleep 0.1
done
[ -n "$screen" ] && [ -S "$runtime/pzm-wayland" ] || fail "weston shows no output window with its socket after 60 s"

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
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=pzm-wayland QT_QPA_PLATFORM=wayland PZM_TRACE=start \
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
xdotool mousemove --window "$screen" --sync 700 580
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
echo "wayland: ok"
