# shellcheck shell=bash
# The shared start of the scripts that drive a real player under X (x11.sh):
# a fresh work folder, a small gift with a board colour its picture lacks,
# starting it past its welcome, finding its board on the screen, closing it.
#
#   source tests/shell/gift.sh
#   gift_test "end to end" "$work"   # fresh $work; fail() names the test
#   gift_make "$player" "$giftpack" 480x360 24 7 --title "End to end"
#   x11_start
#   gift_start                       # sets pid and main
#   gift_board "$work/start.png"     # sets bx by bw bh
#   gift_close
#
# Saved progress stays in the work folder (XDG_STATE_HOME).

# shellcheck source=tests/shell/x11.sh
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

title="Pazzelmoor Gift"
# A board colour that the sample picture does not hold, to find the board by.
board_color=ff00ff
GIFT_TEST=
GIFT_ERR=

# gift_test NAME WORKDIR: an empty work folder in $work; fail() messages start with NAME.
gift_test() {
  GIFT_TEST=$1
  work=$2
  rm -rf "$work"
  mkdir -p "$work"
  export XDG_STATE_HOME="$work/state"
}

# fail MESSAGE: ends the test, with a screenshot in $work/failed.png when an X server runs.
fail() {
  echo "$GIFT_TEST: $*" >&2
  [ -n "${X11_DIR:-}" ] && x11_screenshot "$work/failed.png" >/dev/null 2>&1 || true
  exit 1
}

# gift_make PLAYER GIFTPACK SIZE PIECES SEED [MAKE_OPTION...]: $work/gift from a
# sample picture of SIZE (WxH) on the board colour.
gift_make() {
  local player=$1 giftpack=$2 size=$3 pieces=$4 seed=$5
  shift 5
  "$giftpack" sample -o "$work" --size "$size" >/dev/null
  "$giftpack" make --player "$player" --picture "$work/sample.jpg" --pieces "$pieces" --seed "$seed" \
    --board-color clFuchsia "$@" -o "$work/gift" >/dev/null
  chmod +x "$work/gift"
}

# gift_start [TAG [WELCOME_SHOT]]: starts $work/gift (output in out[-TAG].txt and
# err[-TAG].txt), sets pid and main, and closes the welcome with Enter once it
# comes (the board is playable then), after a screenshot of it if asked.
gift_start() {
  local tag=${1:+-$1} welcome
  GIFT_ERR="$work/err$tag.txt"
  "$work/gift" >"$work/out$tag.txt" 2>"$GIFT_ERR" &
  pid=$!
  main=$(x11_wait_window "$title" 30 main)
  welcome=$(x11_wait_window "$title" 30 modal)
  [ -z "${2:-}" ] || x11_screenshot "$2" "$welcome"
  x11_key "$welcome" Return
  x11_wait_gone "$welcome" 10
}

# gift_board SHOT: waits until the main window stays still for longer than a
# tick of the play clock (which writes the solved count) and sets "bx by bw bh"
# to the box of board-coloured pixels in it.
gift_board() {
  x11_wait_still "$1" "$main" 20 1.2
  read -r bx by bw bh <<<"$(x11_box "$1" "$board_color")" || fail "no board colour on the screen"
}

# gift_piece_point SHOT: sets "px py" (board pixels, from the board's corner)
# to a point well inside some piece of the board in SHOT (gift_board's): a
# pixel whose 9 x 9 neighbourhood is all pieces.
gift_piece_point() {
  x11_crop "$1" "$bx" "$by" "$bw" "$bh" "$work/piece-point.png"
  read -r px py < <(convert "$work/piece-point.png" -alpha off -fill black -opaque "#$board_color" \
    -fill white +opaque black -morphology Erode Square:4 txt:- |
    awk -F'[,:]' '/#FFFFFF|white/ { print $1, $2; exit }')
  [ -n "${px:-}" ] || fail "no piece to take hold of"
}

# gift_wait_end: waits for the player to end and sets status to its exit status.
gift_wait_end() {
  timeout 20 tail --pid="$pid" -f /dev/null || fail "the player did not end"
  status=0
  wait "$pid" || status=$?
  pid=
}

# gift_close [CLOSING_SHOT]: closes the main window and answers the closing
# splash (after a screenshot of it if asked); the player must end with status 0.
gift_close() {
  local closing
  x11_close "$main"
  closing=$(x11_wait_window "$title" 10 modal)
  [ -z "${1:-}" ] || x11_screenshot "$1" "$closing"
  x11_key "$closing" Return
  gift_wait_end
  [ "$status" -eq 0 ] || { cat "$GIFT_ERR" >&2; fail "the player ended with status $status"; }
}
