#!/usr/bin/env bash
# The player's audio from outside, under Xvfb and openbox: its CPU use while
# the gift's song plays against a gift without a song, and the time from the
# closing splash's last key to the end of the process.
#   bench/audio.sh [BUILD_DIR] [SECONDS]
# SDL_AUDIODRIVER picks the output (dummy without a sound card, the default).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
player=$build/app/pazzelmoor-gift
giftpack=$build/tools/giftpack/giftpack
# shellcheck source=bench/lib.sh
source bench/lib.sh
bench_need audio "$player" "$giftpack"
# shellcheck source=tests/shell/x11.sh
source tests/shell/x11.sh
bench_work audio
x11_start
trap cleanup EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} XDG_STATE_HOME="$work/state"

"$giftpack" sample -o "$work" --size 480x360 >/dev/null
for kind in song quiet; do
  music=()
  [ "$kind" = song ] && music=(--music "$work/sample.mid")
  "$giftpack" make --player "$player" --picture "$work/sample.jpg" "${music[@]}" --pieces 40 -o "$work/$kind" \
    >/dev/null
  chmod +x "$work/$kind"
done

title="Pazzelmoor Gift"
for kind in song quiet; do
  mkdir -p "$work/tmp-$kind"
  TMPDIR="$work/tmp-$kind" "$work/$kind" >"$work/$kind.out" 2>&1 &
  pid=$!
  x11_wait_window "$title" 30 main >/dev/null
  welcome=$(x11_wait_window "$title" 30 modal)
  x11_key "$welcome" Return
  x11_wait_gone "$welcome" 10
  sleep 1
  before=$(cpu_ns "$pid")
  sleep "$seconds"
  after=$(cpu_ns "$pid")
  cpu=$(awk -v t=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / 1e9 / s }')
  main=$(x11_windows "$title" main | head -n 1)
  x11_close "$main"
  closing=$(x11_wait_window "$title" 10 modal)
  x11_key "$closing" Return
  start=$(now_ns)
  wait "$pid" || true
  end=$(now_ns)
  pid=
  left=$(find "$work/tmp-$kind" -name 'jig*' | wc -l)
  echo "$kind: CPU ${cpu}% of one core over ${seconds}s; exit $(((end - start) / 1000000)) ms after the closing splash's key; temporary files left: $left"
done
