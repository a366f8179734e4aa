#!/usr/bin/env bash
# Saved progress with the real player under Xvfb and openbox, driven from
# outside: a first start asks nothing; a piece is dragged and, once the
# progress has been saved, the player is killed with SIGKILL. The next start
# asks whether to continue over an empty board (the fresh scatter is never
# shown) and Yes shows the board as it was; closing keeps
# the progress; a third start answered No shows the fresh board and deletes
# the saved file.
#   progress.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "progress" "$work"
state="$XDG_STATE_HOME/pazzelmoor-gift"
pid=
gift_make "$player" "$giftpack" 480x360 24 7 --opening-message "Welcome" --closing-message "Goodbye"

x11_start
# After x11_start, whose own EXIT trap this one replaces.
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; x11_stop' EXIT
# answer KEY [SHOT]: the continue question comes up after the welcome; KEY
# answers it, after a screenshot of the screen (and the question's place in
# qx qy qw qh) if asked.
answer() {
  local box
  box=$(x11_wait_window "$title" 10 modal) || fail "no question after the welcome"
  if [ -n "${2:-}" ]; then
    sleep 0.5
    x11_screenshot "$2"
    read -r qx qy qw qh <<<"$(x11_geometry "$box")"
  fi
  x11_key "$box" "$1"
  x11_wait_gone "$box" 10
}
saved() { compgen -G "$state/*.json" >/dev/null; }
unsaved() { ! saved; }

gift_start first
sleep 1.5
[ -z "$(x11_windows "$title" modal)" ] || fail "a first start asked something"
gift_board "$work/fresh.png"
board="${bw}x${bh}+$bx+$by"

gift_piece_point "$work/fresh.png"
x11_drag "$main" $((bx + px)) $((by + py)) $((bx + px + 37)) $((by + py + 23))
x11_wait_change "$work/moved.png" "$main" "$work/fresh.png" "$board" 10 || fail "the drag moved nothing"
x11_wait_until 10 "the progress to be saved after the drop" saved || fail "no progress saved within 10 s of the drop"
x11_wait_still "$work/before-kill.png" "$main" 20 0.5
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
grep -q '"format":"pazzelmoor-gift progress"' "$state"/*.json || fail "the saved file is not a progress file"

gift_start second
answer Return "$work/asking.png"
# While the question is up the board holds no piece: every pixel of it is the
# board colour, but for the question's window with its frame.
read -r mx my _ <<<"$(x11_geometry "$main")"
convert "$work/asking.png" -fill "#$board_color" -draw "rectangle $((qx - 12)),$((qy - 40)) $((qx + qw + 12)),$((qy + qh + 12))" \
  "png:$work/asking-board.png"
[ "$(x11_count "$work/asking-board.png" "$board_color" "${bw}x${bh}+$((mx + bx))+$((my + by))")" -eq $((bw * bh)) ] ||
  fail "the board showed pieces while the continue question was up"
x11_wait_still "$work/restored.png" "$main" 20 1.2
x11_differ "$work/before-kill.png" "$work/restored.png" "$board" && fail "the restored board differs from the killed one"
grep -q "ignored" "$work/err-second.txt" && fail "the saved progress was ignored: $(cat "$work/err-second.txt")"
gift_close
saved || fail "closing unfinished did not keep the progress"

gift_start third
answer Escape
x11_wait_still "$work/fresh-again.png" "$main" 20 1.2
x11_differ "$work/fresh.png" "$work/fresh-again.png" "$board" && fail "No did not keep the fresh start"
x11_wait_until 5 "the saved progress to be deleted after No" unsaved || fail "No did not delete the saved progress"
gift_close
echo "progress: ok"
