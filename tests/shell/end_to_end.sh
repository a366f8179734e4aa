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
gift_check_board "$giftpack"
gift_join_two

# Closing: the closing splash, then the end of the program.
gift_close "$work/closing.png"
[ "$(x11_count "$work/closing.png" ffff80)" -gt 1000 ] || fail "the closing splash lacks its message colour"
echo "end to end: ok"
