#!/usr/bin/env bash
# A closed menu is gone from the board while a flash runs: Hint! from the
# menu bar's Cheat menu and from the board pop-up, Show Neighbor! from the
# piece pop-up, each chosen with real X input under openbox and no
# compositor. A screenshot during the 1.6 s flash must show the board where
# the menu lay, not the menu's picture.
#   menus.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "menus" "$work"
gift_make "$player" "$giftpack" 480x360 24 7

x11_start
gift_start
gift_board "$work/start.png"
"$giftpack" cut "$work/gift" --board "${bw}x${bh}" >"$work/cut.json"

# The top piece (highest stamp, higher index among equals) as
# "index posX posY width height", and the puzzle's columns.
columns=$(awk -F': *' '/"columns"/ { gsub(/[",]/, ""); print $2 + 0 }' "$work/cut.json")
read -r top tx ty tw th <<<"$(awk -F': *' '
  /"index"/ { i = $2 + 0 }
  /"(width|height|stamp|posX)"/ { k = $1; gsub(/[" ]/, "", k); v[k] = $2 + 0 }
  /"posY"/ { if (t == "" || v["stamp"] > s || (v["stamp"] == s && i > t)) {
               s = v["stamp"]; t = i; r = v["posX"] " " ($2 + 0) " " v["width"] " " v["height"] } }
  END { print t, r }' "$work/cut.json")"
# A point of it a little toward a neighbour that exists: right, or left in the last column.
side=$((top % columns < columns - 1 ? 1 : -1))
piece_x=$((bx + tx + tw / 2 + side * tw / 8))
piece_y=$((by + ty + th / 2))

# An empty point of the board (its own colour), away from its right and bottom
# edges so that a pop-up opens over the board.
empty=
for y in $(seq $((by + 10)) 15 $((by + bh / 2))); do
  for x in $(seq $((bx + 10)) 15 $((bx + bw / 2))); do
    if [ "$(x11_pixel "$work/start.png" "$x" "$y")" = "$board_color" ]; then
      ex=$x
      ey=$y
      empty=1
      break 2
    fi
  done
done
[ -n "$empty" ] || fail "no empty point on the board"

# Screenshots of the whole screen: a window's own picture leaves out the
# pop-up windows over it. The board's place on the screen:
read -r wx wy _ <<<"$(x11_geometry "$main")"
sx=$((wx + bx))
sy=$((wy + by))

# check NAME OPEN... -- CHOOSE...: opens a menu with the keys or clicks before
# "--", chooses its item with the keys after it, and compares the board where
# the menu lay during the flash with the open menu's picture.
check() {
  local name=$1 open=() choose=() menu stale
  shift
  while [ "$1" != -- ]; do open+=("$1"); shift; done
  shift
  choose=("$@")
  x11_screenshot "$work/$name-before.png"
  "${open[@]}"
  x11_wait_change "$work/$name-open.png" root "$work/$name-before.png" "${bw}x${bh}+$sx+$sy" 10 ||
    fail "$name: no menu opened over the board"
  sleep 0.3
  x11_screenshot "$work/$name-open.png"
  xdotool key --delay 50 "${choose[@]}"
  sleep 0.4
  x11_screenshot "$work/$name-flash.png"
  # The menu: the board's pixels that changed when it opened (white); of
  # them, those the flash still shows as the open menu showed them.
  local board="${bw}x${bh}+$sx+$sy"
  convert "$work/$name-before.png" "$work/$name-open.png" -crop "$board" +repage -compose difference -composite \
    -alpha off -colorspace gray -threshold 0 "$work/$name-menu.png"
  convert "$work/$name-open.png" "$work/$name-flash.png" -crop "$board" +repage -compose difference -composite \
    -alpha off -colorspace gray -threshold 0 -negate "$work/$name-same.png"
  convert "$work/$name-menu.png" "$work/$name-same.png" -compose multiply -composite "$work/$name-stale.png"
  menu=$(x11_count "$work/$name-menu.png" ffffff)
  stale=$(x11_count "$work/$name-stale.png" ffffff)
  echo "$name: $stale of the menu's $menu pixels on the board unchanged during the flash"
  [ "$menu" -gt 2000 ] || fail "$name: no menu found on the board"
  [ "$stale" -le $((menu / 10)) ] || fail "$name: the closed menu is still drawn on the board during the flash"
  # The flash ends by itself.
  sleep 2
}

check menubar xdotool key alt+c -- h
check board-popup x11_click "$main" "$ex" "$ey" 3 -- h
check piece-popup x11_click "$main" "$piece_x" "$piece_y" 3 -- s

gift_close
echo "menus: ok"
