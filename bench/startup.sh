#!/usr/bin/env bash
# Start-up timings: from the start of the process to the playable board, for
# the sample gift and for a 4000 x 3000 picture cut into 2000 pieces, beside
# the start of a bare Qt window of the same size and the picture decode alone.
# Each figure is the median of RUNS runs (default 5), in milliseconds, on one
# Xvfb server.
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
player=$build/app/pazzelmoor-gift
bare=$build/app/bare_window
giftpack=$build/tools/giftpack/giftpack
sample=$build/sample/sample-gift
for f in "$player" "$bare" "$giftpack" "$sample"; do
  [ -x "$f" ] || { echo "startup: $f is missing; build first (cmake --build $build)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pzm-startup.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One X server for every run.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

echo "startup: making the 4000 x 3000, 2000-piece gift" >&2
"$giftpack" sample -o "$work" --size 4000x3000 >/dev/null
"$giftpack" make --player "$player" --picture "$work/sample.jpg" --pieces 2000 --title "Large" \
  --opening-message "Large" -o "$work/large-gift" >/dev/null
chmod +x "$work/large-gift"

printf 'wait-playable\ntime-playable\nexit 0\n' >"$work/playable.txt"
printf 'time-decode\nexit 0\n' >"$work/decode.txt"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Milliseconds from the start of the process to the line "<key> <epoch ms>".
time_to() {
  local key=$1
  shift
  local t0 out
  t0=$(now_ms)
  out=$("$@" 2>/dev/null | awk -v k="$key" '$1 == k { print $2; exit }')
  [ -n "$out" ] || { echo "startup: no '$key' from $*" >&2; exit 1; }
  echo $((out - t0))
}

# The decode's own duration, as the player measures it.
decode_ms() { PZM_TEST_SCRIPT="$work/decode.txt" "$1" 2>/dev/null | awk '$1 == "decode" { print $2; exit }'; }

run_many() {
  local label=$1
  shift
  local values=()
  for _ in $(seq "$runs"); do values+=("$("$@")"); done
  printf '%-44s %8s ms   (runs: %s)\n' "$label" "$(printf '%s\n' "${values[@]}" | median)" "${values[*]}"
}

playable() { PZM_TEST_SCRIPT="$work/playable.txt" time_to playable "$1"; }

run_many "bare Qt window, first paint" time_to shown "$bare"
run_many "sample gift, decode alone" decode_ms "$sample"
run_many "sample gift, start to playable board" playable "$sample"
run_many "4000x3000 / 2000 pieces, decode alone" decode_ms "$work/large-gift"
run_many "4000x3000 / 2000 pieces, start to playable" playable "$work/large-gift"

# Dragging on the large puzzle: the time one mouse move takes (restore,
# composite, flush to the X server), over a loop of 240 moves.
printf 'wait-playable\ndismiss\ntime-drag\nexit 0\n' >"$work/drag.txt"
for _ in $(seq "$runs"); do
  PZM_TEST_SCRIPT="$work/drag.txt" "$work/large-gift" 2>/dev/null | grep '^drag'
done
