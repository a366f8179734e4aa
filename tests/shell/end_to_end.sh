#!/usr/bin/env bash
# The real player under Xvfb: make a small gift, start it, close the welcome
# splash, drag a piece onto its neighbour so that they lock, take a
# screenshot, close the program through its closing splash.
#   end_to_end.sh PLAYER GIFTPACK WORKDIR
set -euo pipefail
player=$1
giftpack=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

"$giftpack" sample -o "$work" --size 480x360 >/dev/null
"$giftpack" make --player "$player" --picture "$work/sample.jpg" --pieces 24 --seed 7 \
  --title "End to end" --creator "The test" --opening-message "Welcome" --closing-message "Goodbye" \
  -o "$work/gift" >/dev/null
chmod +x "$work/gift"

cat >"$work/script.txt" <<SCRIPT
wait-playable
dismiss
join
wait-clock 2
screenshot $work/screenshot.png
close
dismiss
SCRIPT

status=0
# The X server, not the offscreen platform a headless run may have set.
unset QT_QPA_PLATFORM
PZM_TEST_SCRIPT="$work/script.txt" timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$work/gift" \
  >"$work/out.txt" 2>"$work/err.txt" || status=$?
cat "$work/out.txt"
if [ "$status" -ne 0 ]; then
  echo "the player ended with status $status" >&2
  cat "$work/err.txt" >&2
  exit 1
fi
grep -q '^joined [0-9]* [0-9]*$' "$work/out.txt" || { echo "no join" >&2; exit 1; }
grep -q "^screenshot .* saved$" "$work/out.txt" || { echo "no screenshot" >&2; exit 1; }
[ -s "$work/screenshot.png" ] || { echo "empty screenshot" >&2; exit 1; }
echo "end to end: ok"
