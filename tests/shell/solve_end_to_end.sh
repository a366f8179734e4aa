#!/usr/bin/env bash
# Auto-Solve! in the real player under Xvfb and openbox, driven from outside:
# the speed dialog comes up, the congratulations follow the last join, and the
# solved board on the screen is the one `giftpack cut --solve` computes.
#   solve_end_to_end.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "solve end to end" "$work"
gift_make "$player" "$giftpack" 320x240 20 3 --title "Solve" --opening-message "Welcome" --closing-message "Goodbye"

x11_start
gift_start
gift_board "$work/start.png"

# Cheat, Auto-Solve! (again should a slow menu have missed the key).
congrats=
for _ in 1 2 3; do
  x11_key "$main" alt+c
  sleep 1
  xdotool key a
  congrats=$(x11_wait_window "You solved it!" 20 modal 2>/dev/null) && break
done
[ -n "$congrats" ] || fail "no congratulations after the solve"
[ -z "$(x11_windows "Set speed")" ] || fail "the speed dialog is still shown"
x11_key "$congrats" Return
x11_wait_gone "$congrats" 10
# The full-screen picture follows; Escape closes it.
zoom=$(x11_wait_window "$title" 10 modal)
x11_key "$zoom" Escape
x11_wait_gone "$zoom" 10
x11_wait_still "$work/solved.png" "$main" 20 1.2

"$giftpack" cut "$work/gift" --board "${bw}x${bh}" --solve --png "$work/cut" >"$work/cut.json"
grep -q '"autoSolveUsed": true' "$work/cut.json" || fail "giftpack did not solve"
x11_crop "$work/solved.png" "$bx" "$by" "$bw" "$bh" "$work/board.png"
x11_differ "$work/board.png" "$work/cut/board.png" && fail "the solved board on the screen is not giftpack's"

gift_close
echo "solve end to end: ok"
