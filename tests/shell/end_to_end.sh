#!/usr/bin/env bash
# The real player under Xvfb and openbox, driven from outside with real X
# input: a small gift starts, its welcome splash is closed with Enter, the
# board on the screen is the one `giftpack cut` computes for that board size,
# the top piece dragged onto its neighbour locks to it (the two then move as
# one), and closing the window shows the closing splash and ends the program.
#   end_to_end.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "end to end" "$work"
gift_make "$player" "$giftpack" 480x360 24 7 \
  --title "End to end" --creator "The test" --opening-message "Welcome" --closing-message "Goodbye"

x11_start
gift_start "" "$work/welcome.png"
[ "$(x11_count "$work/welcome.png" 0080c0)" -gt 1000 ] || fail "the welcome splash lacks its message colour"
gift_board "$work/start.png"
echo "board ${bw}x${bh} at ($bx, $by)"
"$giftpack" cut "$work/gift" --board "${bw}x${bh}" --png "$work/cut" >"$work/cut.json"
x11_crop "$work/start.png" "$bx" "$by" "$bw" "$bh" "$work/board.png"
x11_differ "$work/board.png" "$work/cut/board.png" && fail "the board on the screen is not giftpack's board"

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

# Closing: the closing splash, then the end of the program.
gift_close "$work/closing.png"
[ "$(x11_count "$work/closing.png" ffff80)" -gt 1000 ] || fail "the closing splash lacks its message colour"
echo "end to end: ok"
