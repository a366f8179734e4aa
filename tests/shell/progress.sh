#!/usr/bin/env bash
# Saved progress with the real player under Xvfb and openbox, driven from
# outside: a first start asks nothing; a piece is dragged and, once the
# progress has been saved, the player is killed with SIGKILL. The next start
# asks whether to continue and Yes shows the board as it was; closing keeps
# the progress; a third start answered No shows the fresh board and deletes
# the saved file.
#   progress.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/x11.sh
source "$(dirname "$0")/x11.sh"
rm -rf "$work"
mkdir -p "$work"
export XDG_STATE_HOME="$work/state"
state="$XDG_STATE_HOME/pazzelmoor-gift"
fail() {
  echo "progress: $*" >&2
  exit 1
}
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; x11_stop' EXIT

board_color=ff00ff
"$giftpack" sample -o "$work" --size 480x360 >/dev/null
"$giftpack" make --player "$player" --picture "$work/sample.jpg" --pieces 24 --seed 7 --board-color clFuchsia \
  --opening-message "Welcome" --closing-message "Goodbye" -o "$work/gift" >/dev/null
chmod +x "$work/gift"
title="Pazzelmoor Gift"

x11_start
# start NAME: starts the player and answers its welcome with Enter.
start() {
  "$work/gift" >"$work/out-$1.txt" 2>"$work/err-$1.txt" &
  pid=$!
  main=$(x11_wait_window "$title" 30 main)
  local welcome
  welcome=$(x11_wait_window "$title" 30 modal)
  x11_key "$welcome" Return
  x11_wait_gone "$welcome" 10
}
# close: closes the main window and its closing splash; the player ends.
close() {
  x11_close "$main"
  local closing
  closing=$(x11_wait_window "$title" 10 modal)
  x11_key "$closing" Return
  timeout 20 tail --pid="$pid" -f /dev/null || fail "the player did not end"
  wait "$pid" || fail "the player ended with status $?"
  pid=
}
# answer KEY: the continue question comes up after the welcome; KEY answers it.
answer() {
  local box
  box=$(x11_wait_window "$title" 10 modal) || fail "no question after the welcome"
  x11_key "$box" "$1"
  x11_wait_gone "$box" 10
}
saved() { compgen -G "$state/*.json" >/dev/null; }

start first
sleep 1.5
[ -z "$(x11_windows "$title" modal)" ] || fail "a first start asked something"
x11_wait_still "$work/fresh.png" "$main" 20 1.2
read -r bx by bw bh <<<"$(x11_box "$work/fresh.png" "$board_color")" || fail "no board colour on the screen"
board="${bw}x${bh}+$bx+$by"

# A point well inside some piece: a pixel whose 9 x 9 neighbourhood is all pieces.
x11_crop "$work/fresh.png" "$bx" "$by" "$bw" "$bh" "$work/fresh-board.png"
read -r px py < <(convert "$work/fresh-board.png" -alpha off -fill black -opaque "#$board_color" \
  -fill white +opaque black -morphology Erode Square:4 txt:- |
  awk -F'[,:]' '/#FFFFFF|white/ { print $1, $2; exit }')
[ -n "${px:-}" ] || fail "no piece to take hold of"
x11_drag "$main" $((bx + px)) $((by + py)) $((bx + px + 37)) $((by + py + 23))
x11_wait_change "$work/moved.png" "$main" "$work/fresh.png" "$board" 10 || fail "the drag moved nothing"
for _ in $(seq 100); do
  saved && break
  sleep 0.1
done
saved || fail "no progress saved within 10 s of the drop"
x11_wait_still "$work/before-kill.png" "$main" 20 0.5
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
grep -q '"format":"pazzelmoor-gift progress"' "$state"/*.json || fail "the saved file is not a progress file"

start second
answer Return
x11_wait_still "$work/restored.png" "$main" 20 1.2
x11_differ "$work/before-kill.png" "$work/restored.png" "$board" && fail "the restored board differs from the killed one"
grep -q "ignored" "$work/err-second.txt" && fail "the saved progress was ignored: $(cat "$work/err-second.txt")"
close
saved || fail "closing unfinished did not keep the progress"

start third
answer Escape
x11_wait_still "$work/fresh-again.png" "$main" 20 1.2
x11_differ "$work/fresh.png" "$work/fresh-again.png" "$board" && fail "No did not keep the fresh start"
for _ in $(seq 50); do
  saved || break
  sleep 0.1
done
saved && fail "No did not delete the saved progress"
close
echo "progress: ok"
