#!/usr/bin/env bash
# The Gift Maker under Xvfb and openbox, driven from outside with real X
# input: started on a PNG and a song, the title and the piece count are
# typed, Save Gift... is pressed and the save dialog answered, then Try It
# starts the gift, whose board on the screen must be the one
# `giftpack cut --board` computes for it. Its song and title are in it.
#   maker_end_to_end.sh MAKER GIFTPACK WORKDIR
set -euo pipefail
maker=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/../shell/gift.sh"
gift_test "maker end to end" "$work"
"$giftpack" sample -o "$work" --size 480x360 >/dev/null
convert "$work/sample.jpg" "$work/sample.png"

x11_start
"$maker" "$work/sample.png" --song "$work/sample.mid" --board-color '#FF00FF' >"$work/maker-out.txt" 2>&1 &
maker_pid=$!
cleanup() {
  kill "$maker_pid" 2>/dev/null || true
  [ -n "${gift_pid:-}" ] && kill "$gift_pid" 2>/dev/null || true
  x11_stop
}
trap cleanup EXIT
window=$(x11_wait_window 'Make a Gift' 30 main)
x11_wait_still "$work/maker-start.png" "$window" 20 0.5

# The title, then the piece count (its field selected whole by its mnemonic).
x11_key "$window" alt+t
xdotool type --delay 20 "Lake Gift"
x11_key "$window" alt+c ctrl+a
xdotool type --delay 20 "24"
x11_key "$window" Tab
x11_wait_still "$work/maker-set.png" "$window" 20 0.5

x11_key "$window" alt+v
dialog=$(x11_wait_window 'Save Gift' 20)
sleep 0.5
# The dialog opens with its file name field focused.
x11_activate "$dialog"
xdotool type --delay 10 "$work/gift"
x11_key "$dialog" Return
# Written beside and renamed into place: there whole once it is there.
deadline=$((SECONDS + 60))
until [ -x "$work/gift" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the maker wrote no executable gift within 60 s"
  sleep 0.1
done
x11_wait_still "$work/maker-saved.png" "$window" 20 0.5

"$giftpack" info "$work/gift" >"$work/info.json"
grep -q '"Title": "Lake Gift"' "$work/info.json" || fail "the gift lacks the typed title"
grep -q '"PieceCountWanted": 24' "$work/info.json" || fail "the gift lacks the typed piece count"
[ "$(grep -o '"MusicSize": [0-9]*' "$work/info.json" | tr -dc 0-9)" -eq "$(stat -c %s "$work/sample.mid")" ] ||
  fail "the gift lacks the song"

# Try It starts the gift.
x11_key "$window" alt+y
main=$(x11_wait_window "$title" 60 main)
gift_pid=$(xdotool getwindowpid "$main")
welcome=$(x11_wait_window "$title" 60 modal)
x11_key "$welcome" Return
x11_wait_gone "$welcome" 30 || fail "the welcome did not close after Enter"
# A window that maps long after the user's last input (a loaded machine) is
# kept below the maker by the window manager: brought up as a user would.
x11_activate "$main"
gift_board "$work/start.png"
echo "board ${bw}x${bh} at ($bx, $by)"
"$giftpack" cut "$work/gift" --board "${bw}x${bh}" --png "$work/cut" >"$work/cut.json"
x11_crop "$work/start.png" "$bx" "$by" "$bw" "$bh" "$work/board.png"
x11_differ "$work/board.png" "$work/cut/board.png" && fail "the board on the screen is not giftpack's board"

x11_close "$main"
closing=$(x11_wait_window "$title" 30 modal)
x11_key "$closing" Return
timeout 60 tail --pid="$gift_pid" -f /dev/null || fail "the gift did not end within 60 s"
gift_pid=

# The maker closes as any window does and ends well.
x11_close "$window"
timeout 60 tail --pid="$maker_pid" -f /dev/null || fail "the maker did not end within 60 s"
maker_status=0
wait "$maker_pid" || maker_status=$?
[ "$maker_status" -eq 0 ] || { cat "$work/maker-out.txt" >&2; fail "the maker ended with status $maker_status"; }
echo "maker end to end: ok"
