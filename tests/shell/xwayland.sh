#!/usr/bin/env bash
# The player on X11 through Xwayland under weston, as on a Wayland desktop
# whose player has no Wayland platform (the portable one) or is told to use
# X11: its window manager places windows its own way and publishes no frame
# extents. Maximised from its title bar, the main window stays maximised.
# Then a group of 40 pieces is held and moved out and back to where the
# first move took it, with another window over the board for part of the way
# (the frames are partly copied by the X server within the window, the last
# one too): the held frame at the end is the one after the first move, pixel
# for pixel, on the compositor's screen.
#   xwayland.sh PLAYER GIFTPACK DRAG_GAME WORKDIR
set -euo pipefail
player=$1
giftpack=$2
drag_game=$3
work=$4
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
# shellcheck source=tests/shell/weston.sh
source "$(dirname "$0")/weston.sh"
gift_test "xwayland" "$work"
gift_make "$player" "$giftpack" 1600x1200 300 7
screen_w=1000 screen_h=760

x11_start 1200x900x24
pid=
cover_pid=
cleanup() {
  local p
  for p in $cover_pid $pid; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  weston_stop
  x11_stop
}
trap cleanup EXIT
weston_start "$work/weston.log" "$screen_w" "$screen_h" --xwayland || fail "no compositor"
screen=$weston_screen
# The player's windows are looked up on Xwayland's display; input and
# screenshots go through the compositor's screen.
on_xwayland() { DISPLAY=$weston_xdisplay "$@"; }
x11_activate "$screen"

# start TAG [QUESTION]: the gift on X11 under Xwayland (main set), past the
# welcome and, with saved progress, the question whether to go on with it.
start() {
  GIFT_ERR="$work/err-$1.txt"
  # The player's own start marks say when the welcome has drawn itself.
  # A Wayland session's environment, the player told to use X11.
  DISPLAY=$weston_xdisplay XDG_RUNTIME_DIR=$weston_runtime WAYLAND_DISPLAY=$weston_socket QT_QPA_PLATFORM=xcb \
    PZM_TRACE=start "$work/gift" >"$work/out-$1.txt" 2>"$GIFT_ERR" &
  pid=$!
  x11_wait_until 60 "the welcome" --pid "$pid" grep -q 'start-trace [0-9]* welcome painted' "$GIFT_ERR" ||
    fail "the welcome was not drawn"
  main=$(on_xwayland gift_wait_window main)
  answered=
  answer
  [ -z "${2:-}" ] || answer
}
# answer: Enter, through the compositor, to the player's dialog that shows
# (the window manager keeps no modal state on it), again while it stays: a
# key that came before the compositor gave it the keyboard went elsewhere.
new_dialog() { x11_windows "$title" dialog | grep -vx -e "${answered:-none}" | head -n 1 | grep .; }
answer() {
  local box
  box=$(on_xwayland x11_wait_until 60 "a dialog of the player" --pid "$pid" new_dialog) ||
    fail "no dialog of the player"
  answered=$box
  for _ in $(seq 10); do
    xdotool key Return
    on_xwayland x11_wait_gone "$box" 3 2>/dev/null && return 0
  done
  fail "the player's dialog stays after Enter"
}

# maximise: the main window maximised from its title bar's button.
maximised() {
  local w
  read -r _ _ w _ <<<"$(on_xwayland x11_geometry "$main")" && [ "$w" -ge $((screen_w - 20)) ]
}
maximise() {
  local x y w
  read -r x y w _ <<<"$(on_xwayland x11_geometry "$main")" || fail "the main window is gone"
  # Clicked again while nothing changes: the first click on an inactive
  # window may only activate it.
  for _ in $(seq 3); do
    weston_point $((x + w - 42)) $((y - 14))
    sleep 0.3
    xdotool click 1
    x11_wait_until 10 "the main window to fill the screen's width" --pid "$pid" maximised 2>/dev/null && break
  done
  maximised || fail "the main window was not maximised"
  # A window placed again after the window manager's maximise shrinks back.
  sleep 1
  maximised || fail "the main window did not stay maximised"
}

stop() {
  kill "$pid"
  wait "$pid" || true
  pid=
}

# The board's place and size in the maximised window.
start first
maximise
x11_wait_still "$work/first.png" "$screen" 60 1.2 || fail "the screen did not settle"
read -r bx by bw bh <<<"$(x11_box "$work/first.png" "$board_color")"
[ -n "${bw:-}" ] || fail "no board colour on the screen"
board_part="${bw}x${bh}+$bx+$by"
echo "maximised board ${bw}x${bh} at ($bx, $by)"
stop

"$drag_game" "$work/gift" "$bw" "$bh" 40 100 >"$work/game.txt" || fail "drag_game failed"
read -r _ gx gy < <(awk '$1 == "grab"' "$work/game.txt")
start drag question
maximise
x11_wait_still "$work/rest.png" "$screen" 60 1.2 || fail "the screen did not settle"
# The group covers the board.
[ "$(x11_count "$work/rest.png" "$board_color" "$board_part")" -lt $((bw * bh / 4)) ] ||
  fail "the saved group is not on the board (rest.png)"
x=$((bx + gx)) y=$((by + gy))
weston_point $((x - 1)) "$y"
sleep 0.2
xdotool mousedown 1
sleep 0.2
# Steps of (9, 6) pixels out to (270, 180) and back to the first.
for k in $(seq 1 30) $(seq 29 -1 1); do
  weston_point $((x + 9 * k)) $((y + 6 * k))
  if [ "$k" -eq 1 ] && [ ! -e "$work/held-first.png" ]; then
    x11_wait_still "$work/held-first.png" "$screen" 20 0.5 || fail "the held group did not settle"
    x11_differ "$work/rest.png" "$work/held-first.png" "$board_part" || fail "the group did not move"
    DISPLAY=$weston_xdisplay xmessage -geometry 300x200+300+250 -title cover "over the board" &
    cover_pid=$!
    on_xwayland x11_wait_window cover 20 >/dev/null || fail "no covering window"
  fi
  if [ "$k" -eq 10 ] && [ -n "$cover_pid" ]; then
    kill "$cover_pid"
    wait "$cover_pid" || true
    cover_pid=
  fi
  sleep 0.01
done
x11_wait_still "$work/held-last.png" "$screen" 20 0.5 || fail "the held group did not settle"
if x11_differ "$work/held-first.png" "$work/held-last.png" "$board_part"; then
  convert "$work/held-first.png" "$work/held-last.png" -compose difference -composite "$work/difference.png"
  fail "the held group's frame differs after the moves (held-first.png, held-last.png, difference.png)"
fi
xdotool mouseup 1
kill -0 "$pid" 2>/dev/null || fail "the player ended"
echo "xwayland: ok"
