#!/usr/bin/env bash
# Auto-Solve! in the real player under Xvfb and openbox, driven from outside:
# the speed dialog comes up, the congratulations follow the last join, and the
# solved board on the screen is the one `giftpack cut --solve` computes.
#   solve_end_to_end.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/x11.sh
source "$(dirname "$0")/x11.sh"
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "solve end to end: $*" >&2
  exit 1
}

board_color=ff00ff
"$giftpack" sample -o "$work" --size 320x240 >/dev/null
"$giftpack" make --player "$player" --picture "$work/sample.jpg" --pieces 20 --seed 3 --board-color clFuchsia \
  --title "Solve" --opening-message "Welcome" --closing-message "Goodbye" -o "$work/gift" >/dev/null
chmod +x "$work/gift"

x11_start
"$work/gift" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
title="Pazzelmoor Gift"
main=$(x11_wait_window "$title" 30 main)
welcome=$(x11_wait_window "$title" 30 modal)
x11_key "$welcome" Return
x11_wait_gone "$welcome" 10
x11_wait_still "$work/start.png" "$main" 20 1.2
read -r bx by bw bh <<<"$(x11_box "$work/start.png" "$board_color")" || fail "no board colour on the screen"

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

x11_close "$main"
closing=$(x11_wait_window "$title" 10 modal)
x11_key "$closing" Return
status=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "the player did not end"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; fail "the player ended with status $status"; }
echo "solve end to end: ok"
