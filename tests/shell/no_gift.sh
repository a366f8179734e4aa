#!/usr/bin/env bash
# The player without a gift behind it, under Xvfb and openbox: it shows its
# error box, Enter closes it and the program ends with a failure status and
# the message on standard error.
#   no_gift.sh PLAYER WORKDIR
set -euo pipefail
player=$1
work=$2
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
gift_test "no gift" "$work"

x11_start
"$player" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
box=$(x11_wait_window "$title" 30 modal)
x11_key "$box" Return
gift_wait_end
[ "$status" -ne 0 ] || fail "the player ended with status 0"
grep -q "This jigsaw gift file is damaged and cannot be opened" "$work/err.txt" || {
  cat "$work/err.txt" >&2
  fail "no message on standard error"
}
echo "no gift: ok"
