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

# gift_song_make PLAYER GIFTPACK: $work/gift of 6 pieces from a small sample
# picture with the sample's song (written to a temporary file while it plays).
gift_song_make() {
  "$2" sample -o "$work" --size 160x120 >/dev/null
  "$2" make --player "$1" --picture "$work/sample.jpg" --music "$work/sample.mid" --pieces 6 \
    -o "$work/gift" >/dev/null
}

# gift_exec: becomes the gift (in the background shell gift_start makes, so
# that $pid is the gift's); a test that starts it another way (in a chroot)
# defines its own.
gift_exec() {
  exec "$work/gift"
}

# gift_start [TAG [WELCOME_SHOT]]: starts $work/gift (through gift_exec) (output in out[-TAG].txt and
# err[-TAG].txt), sets pid and main, and closes the welcome with Enter once it
# comes (the board is playable then), after a screenshot of it if asked.
gift_start() {
  local tag=${1:+-$1} welcome
  GIFT_ERR="$work/err$tag.txt"
  gift_exec >"$work/out$tag.txt" 2>"$GIFT_ERR" &
  pid=$!
  main=$(gift_wait_window main)
  welcome=$(gift_wait_window modal)
  [ -z "${2:-}" ] || x11_screenshot "$2" "$welcome"
  x11_key "$welcome" Return
  x11_wait_gone "$welcome" 30 || fail "the welcome did not close after Enter"
}

# gift_wait_window KIND: prints the id of the player's window of that kind
# once it shows; fails at once when the player ($pid) ends first, and after a
# minute (a first start on a loaded machine takes some seconds), with the end
# of what the player wrote on standard error.
gift_wait_window() {
  x11_wait_window "$title" 60 "$1" "$pid" || { tail -n 20 "$GIFT_ERR" >&2; fail "no $1 window of the player"; }
}

# gift_board SHOT: waits until the main window shows the board and stays still
# for longer than a tick of the play clock (which writes the solved count) and
# sets "bx by bw bh" to the box of board-coloured pixels in it. A window not
# drawn yet is as still as a finished one: without the board colour it is
# looked at again.
gift_board() {
  local start=$SECONDS box
  while :; do
    x11_wait_still "$1" "$main" 60 1.2 || fail "the main window did not settle"
    box=$(x11_box "$1" "$board_color")
    [ -z "$box" ] || break
    [ $((SECONDS - start)) -le 60 ] || fail "no board colour on the screen after 60 s"
  done
  read -r bx by bw bh <<<"$box"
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
  timeout 60 tail --pid="$pid" -f /dev/null || fail "the player did not end within 60 s"
  status=0
  wait "$pid" || status=$?
  pid=
}

# gift_close [CLOSING_SHOT]: closes the main window and answers the closing
# splash (after a screenshot of it if asked); the player must end with status 0.
gift_close() {
  local closing
  x11_close "$main"
  closing=$(x11_wait_window "$title" 30 modal) || fail "no closing splash after the main window was closed"
  [ -z "${1:-}" ] || x11_screenshot "$1" "$closing"
  x11_key "$closing" Return
  gift_wait_end
  [ "$status" -eq 0 ] || { cat "$GIFT_ERR" >&2; fail "the player ended with status $status"; }
}

# gift_check_board GIFTPACK: the board on the screen ($work/start.png, box from
# gift_board) is the one `giftpack cut` computes for that board size; the cut
# stays in $work/cut.json and $work/cut/.
gift_check_board() {
  "$1" cut "$work/gift" --board "${bw}x${bh}" --png "$work/cut" >"$work/cut.json"
  x11_crop "$work/start.png" "$bx" "$by" "$bw" "$bh" "$work/board.png"
  x11_differ "$work/board.png" "$work/cut/board.png" && fail "the board on the screen is not giftpack's board"
  return 0
}

# gift_join_two: drags the top piece onto a neighbour whose side of it lies on
# the board (after gift_check_board), sees it dropped where it was let go,
# then drags it on and sees the neighbour come along: the two locked.
gift_join_two() {
  local columns rows puzzle_w puzzle_h count top ahx ahy aw ah ax ay amx amy neighbour n nhx nhy nx ny tx ty
  local patch grab_x grab_y status_box dx dy
  # The pieces as "index homeX homeY width height stamp posX posY" lines.
  awk -F': *' '
    /"(columns|rows|puzzleWidth|puzzleHeight)"/ { gsub(/[",]/, ""); print $1, $2 }
    /"index"/ { i = $2 + 0 }
    /"(homeX|homeY|width|height|stamp|posX)"/ { v[i] = v[i] " " ($2 + 0) }
    /"posY"/ { print "piece", i v[i], $2 + 0 }' "$work/cut.json" | sed 's/^ *//' >"$work/pieces.txt"
  field() { awk -v k="$1" '$1 == k { print $2 }' "$work/pieces.txt"; }
  columns=$(field columns)
  rows=$(field rows)
  puzzle_w=$(field puzzleWidth)
  puzzle_h=$(field puzzleHeight)
  count=$((columns * rows))
  # "homeX homeY width height posX posY" of a piece.
  piece() { awk -v i="$1" '$1 == "piece" && $2 == i { print $3, $4, $5, $6, $8, $9 }' "$work/pieces.txt"; }
  # The middle of a piece's grid cell, which its tabs and blanks never reach,
  # relative to the piece's box: "X Y".
  middle() {
    local c=$(($1 % columns)) r=$(($1 / columns)) hx hy
    read -r hx hy _ <<<"$(piece "$1")"
    echo $(((2 * c + 1) * puzzle_w / (2 * columns) - hx)) $(((2 * r + 1) * puzzle_h / (2 * rows) - hy))
  }
  # The top piece: the highest stamp, the higher index among equals.
  top=$(awk '$1 == "piece" && (t == "" || $7 > s || ($7 == s && $2 > t)) { s = $7; t = $2 } END { print t }' \
    "$work/pieces.txt")
  read -r ahx ahy aw ah ax ay <<<"$(piece "$top")"
  read -r amx amy <<<"$(middle "$top")"

  # A neighbour whose side of the top piece lies on the board.
  neighbour=
  for n in $((top - 1)) $((top + 1)) $((top - columns)) $((top + columns)); do
    [ "$n" -ge 0 ] && [ "$n" -lt "$count" ] || continue
    if [ "$n" -eq $((top - 1)) ] || [ "$n" -eq $((top + 1)) ]; then
      [ $((n / columns)) -eq $((top / columns)) ] || continue
    fi
    read -r nhx nhy _ _ nx ny <<<"$(piece "$n")"
    tx=$((nx + ahx - nhx))
    ty=$((ny + ahy - nhy))
    if [ "$tx" -ge 0 ] && [ "$ty" -ge 0 ] && [ $((tx + aw)) -le "$bw" ] && [ $((ty + ah)) -le "$bh" ]; then
      neighbour=$n
      break
    fi
  done
  [ -n "$neighbour" ] || fail "no neighbour of piece $top has room on the board"
  read -r nhx nhy _ _ nx ny <<<"$(piece "$neighbour")"
  echo "dragging piece $top from ($ax, $ay) to ($tx, $ty), beside piece $neighbour"

  # A patch of the picture around a piece's middle, and the same patch on the
  # screen with the piece at (X, Y) of the board.
  patch=16
  picture_patch() { # PIECE OUT
    local hx hy mx my
    read -r hx hy _ <<<"$(piece "$1")"
    read -r mx my <<<"$(middle "$1")"
    x11_crop "$work/cut/assembled.png" $((hx + mx - patch / 2)) $((hy + my - patch / 2)) $patch $patch "$2"
  }
  screen_patch() { # SHOT PIECE X Y OUT
    local mx my
    read -r mx my <<<"$(middle "$2")"
    x11_crop "$1" $((bx + $3 + mx - patch / 2)) $((by + $4 + my - patch / 2)) $patch $patch "$5"
  }
  picture_patch "$top" "$work/top-home.png"
  picture_patch "$neighbour" "$work/neighbour-home.png"
  screen_patch "$work/start.png" "$top" "$ax" "$ay" "$work/top-start.png"
  x11_differ "$work/top-start.png" "$work/top-home.png" && fail "piece $top is not drawn at ($ax, $ay)"

  grab_x=$((bx + ax + amx))
  grab_y=$((by + ay + amy))
  x11_drag "$main" "$grab_x" "$grab_y" $((grab_x + tx - ax)) $((grab_y + ty - ay))
  # The solved count in the status line below the board changes at the next tick.
  status_box="${bw}x$((bh / 8))+$bx+$((by + bh))"
  x11_wait_change "$work/joined.png" "$main" "$work/start.png" "$status_box" 10 ||
    fail "the status line did not change"
  screen_patch "$work/joined.png" "$top" "$tx" "$ty" "$work/top-dropped.png"
  x11_differ "$work/top-dropped.png" "$work/top-home.png" && fail "piece $top is not where it was dropped"

  # Dragged by the top piece, the neighbour comes along: 40 pixels toward the middle.
  dx=$([ $((tx * 2 + aw)) -lt "$bw" ] && echo 40 || echo -40)
  dy=$([ $((ty * 2 + ah)) -lt "$bh" ] && echo 30 || echo -30)
  grab_x=$((bx + tx + amx))
  grab_y=$((by + ty + amy))
  x11_drag "$main" "$grab_x" "$grab_y" $((grab_x + dx)) $((grab_y + dy))
  sleep 0.3
  x11_screenshot "$work/moved.png" "$main"
  screen_patch "$work/moved.png" "$neighbour" $((nx + dx)) $((ny + dy)) "$work/neighbour-moved.png"
  x11_differ "$work/neighbour-moved.png" "$work/neighbour-home.png" &&
    fail "piece $neighbour did not move with piece $top: they did not lock"
  return 0
}
