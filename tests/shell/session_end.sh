#!/usr/bin/env bash
# The end of a session from outside, with the real player under Xvfb and
# openbox: SIGTERM and SIGHUP keep a drag made just before them (too soon
# after the last save for the periodic one), also with a piece held, remove the song file and end
# the player by the signal; a player started with SIGHUP ignored (nohup)
# stays on at SIGHUP; a second copy of an open gift keeps nothing and says
# so; a close during Auto-Solve! stops the solve and keeps the game as it
# stands.
#   session_end.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "session end" "$work"
state="$XDG_STATE_HOME/pazzelmoor-gift"
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
pid=
gift_make "$player" "$giftpack" 480x360 24 7 --music "$work/sample.mid"

x11_start
# After x11_start, whose own EXIT trap this one replaces.
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; x11_stop' EXIT
saved_file() { compgen -G "$state/*.json"; }
# pieces FILE: the saved pieces, one line each.
pieces() { sed 's/.*"pieces":\[\[//; s/\]\].*//; s/\],\[/\n/g' "$1"; }

# The Quick Help button of the tool bar below the menu bar, in the main
# window: its top-left.
help_x=208
help_y=27
# ends_by SIG [held]: drags a piece, waits for the save, drags it again and
# sends SIG as soon as the player has handled the drop (held: once it has
# picked the piece up again and moves it, the button still down); the saved
# file must hold the second drag.
ends_by() {
  local sig=$1 held=${2:-} file
  rm -rf "$state"
  gift_start "$sig$held"
  gift_board "$work/$sig-fresh.png"
  gift_piece_point "$work/$sig-fresh.png"
  x11_drag "$main" $((bx + px)) $((by + py)) $((bx + px + 37)) $((by + py + 23))
  file=$(x11_wait_until 10 "the progress to be saved after the first drop" saved_file) ||
    fail "SIG$sig: no progress saved within 10 s of the first drop"
  cp "$file" "$work/$sig-first.json"
  x11_drag "$main" $((bx + px + 37)) $((by + py + 23)) $((bx + px - 20)) $((by + py + 50))
  # The signal goes once the player has taken the drop: it handles its
  # window's events in order, so a tool button lit under the pointer moved
  # there after the release says that the release was handled (a loaded
  # machine can hold the events back past any fixed pause).
  x11_screenshot "$work/$sig-dropped.png" "$main"
  x11_move "$main" $((help_x + 15)) $((help_y + 15))
  x11_wait_change "$work/$sig-hover.png" "$main" "$work/$sig-dropped.png" "31x31+$help_x+$help_y" 30 ||
    fail "SIG$sig: the Quick Help button did not light up under the pointer"
  if [ -n "$held" ]; then
    x11_move "$main" $((bx + px - 21)) $((by + py + 50))
    xdotool mousedown 1
    x11_move "$main" $((bx + px - 20)) $((by + py + 50))
    sleep 0.3
    x11_move "$main" $((bx + px + 40)) $((by + py + 90))
    x11_wait_change "$work/$sig-held.png" "$main" "$work/$sig-hover.png" "" 30 ||
      fail "SIG$sig: the held piece did not follow the pointer"
  fi
  kill -"$sig" "$pid"
  gift_wait_end
  [ -z "$held" ] || xdotool mouseup 1
  [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: the player ended with status $status"
  compgen -G "$TMPDIR/jig*" >/dev/null && fail "SIG$sig left the song file behind"
  pieces "$work/$sig-first.json" >"$work/$sig-first.txt"
  pieces "$file" >"$work/$sig-last.txt"
  cmp -s "$work/$sig-first.txt" "$work/$sig-last.txt" && fail "SIG$sig${held:+ with a piece held}: the last drag was not saved"
  grep -q "progress" "$GIFT_ERR" && fail "SIG$sig: $(cat "$GIFT_ERR")"
  return 0
}
ends_by TERM
ends_by HUP
# A piece in the hand at the signal is kept where it was picked up from.
ends_by TERM held

# Started with SIGHUP ignored, as nohup does: it stays ignored.
rm -rf "$state"
trap '' HUP
gift_start nohup
trap - HUP
kill -HUP "$pid"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "SIGHUP ended a player started with it ignored"
kill -TERM "$pid"
gift_wait_end
[ "$status" -eq 143 ] || fail "SIGTERM after an ignored SIGHUP: status $status"

# A second copy of an open gift says once, in a box, that it keeps nothing,
# and leaves the first copy's progress alone.
rm -rf "$state"
gift_start first
first=$pid
"$work/gift" >"$work/out-second.txt" 2>"$work/err-second.txt" &
pid=$!
box=$(x11_wait_window "$title" 30 modal) || fail "no welcome in the second copy"
x11_key "$box" Return
x11_wait_gone "$box" 10
box=$(x11_wait_window "$title" 10 modal) || fail "the second copy did not say that it keeps nothing"
x11_key "$box" Return
x11_wait_gone "$box" 10
kill -TERM "$pid"
gift_wait_end
saved_file >/dev/null && fail "the second copy saved progress of a gift open in the first"
pid=$first
kill -TERM "$pid"
gift_wait_end
saved_file >/dev/null || fail "the first copy kept nothing"

# Closed during Auto-Solve! of many pieces: the solve stops, the game is kept.
rm -rf "$state"
gift_make "$player" "$giftpack" 640x480 1200 7
gift_start solve
gift_board "$work/solve-fresh.png"
x11_key "$main" alt+c
sleep 1
xdotool key a
x11_wait_window "Set speed" 10 >/dev/null || fail "no solve under way"
sleep 1
x11_close "$main"
closing=$(x11_wait_window "$title" 20 modal) || fail "no closing message"
x11_key "$closing" Return
gift_wait_end
[ "$status" -eq 0 ] || fail "closed during the solve: status $status"
file=$(saved_file) || fail "closing during the solve kept nothing"
grep -q '"auto_solve_used":true' "$file" || fail "the saved game is from before the solve"
joined=$(pieces "$file" | awk -F, '$8 % 2 == 1' | wc -l)
total=$(pieces "$file" | wc -l)
[ "$joined" -gt 1 ] && [ "$joined" -lt "$total" ] || fail "$joined of $total pieces joined in the saved game"
echo "session end: ok"
