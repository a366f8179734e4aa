#!/usr/bin/env bash
# Start-up timings: from the start of the process to the playable board (the
# welcome window appears once the board is playable), for the sample gift and
# for a 4000 x 3000 picture cut into 2000 pieces, beside the first paint of a
# bare Qt window of the same size and the picture decode alone (giftpack
# picture, a whole process). Each figure is the median of RUNS runs (default
# 5), in milliseconds, on one Xvfb server with openbox. The window is looked
# for every few milliseconds from outside, which adds that much. The board's
# per-frame drag work is measured by BoardBench.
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
# shellcheck source=tests/shell/x11.sh
source tests/shell/x11.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/pzm-startup.XXXXXX")
cleanup() {
  x11_stop
  rm -rf "$work"
}
x11_start 1280x1024x24
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

echo "startup: making the 4000 x 3000, 2000-piece gift" >&2
"$giftpack" sample -o "$work" --size 4000x3000 >/dev/null
"$giftpack" make --player "$player" --picture "$work/sample.jpg" --pieces 2000 --title "Large" \
  --opening-message "Large" -o "$work/large-gift" >/dev/null
chmod +x "$work/large-gift"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The bare window prints "shown <epoch ms>" at its first paint.
bare_ms() {
  local t0 out
  t0=$(now_ms)
  out=$("$bare" 2>/dev/null | awk '$1 == "shown" { print $2; exit }')
  [ -n "$out" ] || { echo "startup: no 'shown' from $bare" >&2; exit 1; }
  echo $((out - t0))
}

# From the start of the gift to its welcome window, then the gift is ended.
playable_ms() {
  local t0 t1 pid _
  t0=$(now_ms)
  "$1" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 60000); do
    [ -n "$(x11_windows "Pazzelmoor Gift" modal)" ] && break
    sleep 0.005
  done
  t1=$(now_ms)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $((t1 - t0))
}

decode_ms() {
  local t0
  t0=$(now_ms)
  "$giftpack" picture "$1" -o "$work/picture.bmp" >/dev/null
  echo $(($(now_ms) - t0))
}

run_many() {
  local label=$1
  shift
  local values=()
  for _ in $(seq "$runs"); do values+=("$("$@")"); done
  printf '%-44s %8s ms   (runs: %s)\n' "$label" "$(printf '%s\n' "${values[@]}" | median)" "${values[*]}"
}

run_many "bare Qt window, first paint" bare_ms
run_many "sample gift, decode alone (giftpack picture)" decode_ms "$sample"
run_many "sample gift, start to playable board" playable_ms "$sample"
run_many "4000x3000 / 2000 pieces, decode alone" decode_ms "$work/large-gift"
run_many "4000x3000 / 2000 pieces, start to playable" playable_ms "$work/large-gift"
