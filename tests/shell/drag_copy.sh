#!/usr/bin/env bash
# A large group's drag, whose frames the X server partly copies within the
# window, shows the same pixels whatever covers the board meanwhile: the
# group of all but a few pieces is held and moved back and forth (past its
# window's margin), once with the board bare and once with another window
# over part of it that goes away before the last moves (the copies' source
# was not on screen; then an expose is answered from the backing store).
# The held frame, and the board after the drop, must be the same each time;
# and once more with a window shown over the board and gone again after the
# moves, the group still held (the expose is answered from the backing store).
# Each time, the held frame as the copies left it on the screen must also be
# the one the board holds: the whole screen exposed (xrefresh), the window
# shows the same pixels. The motion trace must count most frames as copied, in the
# covered case those after the window over the board went away, so that a
# wrong copy stays on the screen rather than being painted over.
#   drag_copy.sh PLAYER GIFTPACK DRAG_GAME WORKDIR
set -euo pipefail
player=$1
giftpack=$2
drag_game=$3
work=$4
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "drag copy" "$work"
gift_make "$player" "$giftpack" 1600x1200 300 7
x11_start 1280x1024x24
trap x11_stop EXIT
export PZM_TRACE=motion
window_w=1000 window_h=760

# Starts the gift on the saved progress, past the welcome and the question
# whether to go on with it.
start_saved() {
  local box
  gift_start "$1"
  box=$(gift_wait_window modal)
  x11_key "$box" Return
  x11_wait_gone "$box" 10 || fail "the question did not close"
  x11_place "$main" "$window_w" "$window_h" || fail "the main window could not be sized"
}

# The board's place: every piece piled in its corner.
"$drag_game" "$work/gift" 1000 800 0 100 >/dev/null || fail "drag_game failed"
start_saved calibrate
gift_board "$work/calibrate.png"
read -r wx wy _ _ <<<"$(x11_geometry "$main")"
gift_close

# cover: a window over the board's middle, its pid in cover_pid.
cover() {
  xmessage -geometry 400x300+300+250 -title cover "over the board" &
  cover_pid=$!
  x11_wait_window cover 20 >/dev/null || fail "no covering window"
}
uncover() {
  kill "$cover_pid"
  wait "$cover_pid" || true
  x11_wait_until 20 "the covering window to go" cover_gone || fail "the covering window stays"
}
cover_gone() { [ -z "$(x11_windows cover)" ]; }

# drag TAG [WHEN]: the held frame in held-TAG.png and the dropped board in
# dropped-TAG.png; with WHEN "moving", a window over the board during the
# first moves; with "held", one shown and gone again after the last.
drag() {
  local tag=$1 when=${2:-} gx gy x y i k handled copied
  "$drag_game" "$work/gift" "$bw" "$bh" 290 100 >"$work/game.txt" || fail "drag_game failed"
  read -r _ gx gy < <(awk '$1 == "grab"' "$work/game.txt")
  start_saved "$tag"
  x11_wait_still "$work/rest-$tag.png" "$main" 20 0.3
  x=$((wx + bx + gx)) y=$((wy + by + gy))
  xdotool mousemove --sync "$x" "$y" mousedown 1
  sleep 0.3
  [ "$when" != moving ] || cover
  # Steps of (9, 6) pixels out to (270, 180) and back, and out again.
  for i in $(seq 1 150); do
    k=$((i % 60 < 30 ? i % 60 : 60 - i % 60))
    [ "$i" -ne 100 ] || [ "$when" != moving ] || uncover
    xdotool mousemove --sync $((x + 9 * k + 1)) $((y + 6 * k + 1)) sleep 0.01
  done
  if [ "$when" = held ]; then
    sleep 0.3
    cover
    uncover
  fi
  x11_wait_still "$work/held-$tag.png" "$main" 20 0.5
  # Black wherever the player does not answer the expose.
  xrefresh -black
  x11_wait_still "$work/exposed-$tag.png" "$main" 20 0.5
  if x11_differ "$work/held-$tag.png" "$work/exposed-$tag.png"; then
    convert "$work/held-$tag.png" "$work/exposed-$tag.png" -compose difference -composite "$work/difference-$tag.png"
    fail "the held frame on the screen is not the board's (held-$tag.png, exposed-$tag.png, difference-$tag.png)"
  fi
  xdotool mouseup 1
  sleep 0.3
  x11_wait_still "$work/dropped-$tag.png" "$main" 20 0.5
  gift_close
  # Moves handled and frames copied.
  read -r handled copied < <(awk '$1 == "motion-trace" { h = $2; c = $5 } END { print h + 0, c + 0 }' "$GIFT_ERR")
  echo "drag copy: $tag: $copied of $handled frames copied"
  # Covered, the copies go on once the window over the board has gone (the 50 last moves).
  local least=$((handled * 9 / 10))
  [ "$when" != moving ] || least=15
  [ "$copied" -ge "$least" ] || fail "only $copied of $handled frames were copied ($tag)"
}

drag bare
for when in moving held; do
  drag "$when" "$when"
  x11_differ "$work/held-bare.png" "$work/held-$when.png" && fail "the held frames differ (held-bare.png, held-$when.png)"
  x11_differ "$work/dropped-bare.png" "$work/dropped-$when.png" &&
    fail "the dropped boards differ (dropped-bare.png, dropped-$when.png)"
done
echo "drag copy: ok"
