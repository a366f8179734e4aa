#!/usr/bin/env bash
# CPU of a player at rest, under Xvfb and openbox: the gift starts, its
# welcome is answered, then nothing happens for SECONDS (default 20) while every thread's time on
# a core is read from /proc (schedstat, in nanoseconds). Prints the whole
# process's CPU in ms per second of rest and each thread's share, for a
# gift without a song and for the sample gift with its song (SDL's dummy
# audio driver: the synthesizer runs, nothing is heard).
#   bench/idle.sh [BUILD_DIR] [SECONDS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
runs=${3:-3}
player=$build/app/pazzelmoor-gift-stripped
giftpack=$build/tools/giftpack/giftpack
sample=$build/sample/sample-gift
# shellcheck source=bench/lib.sh
source bench/lib.sh
bench_need idle "$player" "$giftpack" "$sample"
# shellcheck source=tests/shell/x11.sh
source tests/shell/x11.sh
bench_work idle
x11_start 1280x1024x24
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state"
title="Pazzelmoor Gift"

"$giftpack" sample -o "$work" >/dev/null
"$giftpack" make --player "$player" --picture "$work/sample.jpg" -o "$work/silent" >/dev/null
chmod +x "$work/silent"

# "TID COMM NS" for every thread of the process.
threads_of() {
  local t
  for t in /proc/"$1"/task/*; do
    [ -r "$t/schedstat" ] || continue
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' '_' <"$t/comm")" "$(awk '{ print $1 }' "$t/schedstat")"
  done
}

# One run of a gift: "TOTAL_MS_PER_S", then "COMM MS_PER_S" for each thread with any time.
rest_of() {
  local gift=$1 box
  "$gift" >/dev/null 2>"$work/err.txt" &
  pid=$!
  box=$(x11_wait_window "$title" 30 modal) || { echo "idle: no welcome" >&2; exit 1; }
  x11_key "$box" Return
  x11_wait_gone "$box" 10
  # Settled: the welcome's repaints are over.
  sleep 2
  threads_of "$pid" >"$work/before"
  sleep "$seconds"
  threads_of "$pid" >"$work/after"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  awk -v s="$seconds" 'NR == FNR { b[$1] = $3; next }
       { d = ($3 - ($1 in b ? b[$1] : 0)) / 1e6 / s; total += d; by[$2] += d }
       END { printf "%.3f\n", total; for (c in by) if (by[c] > 0.0005) printf "%s %.3f\n", c, by[c] }' \
    "$work/before" "$work/after"
}


for c in silent sample; do
  if [ "$c" = silent ]; then gift=$work/silent; else gift=$sample; fi
  totals=()
  : >"$work/shares"
  for _ in $(seq "$runs"); do
    rest_of "$gift" >"$work/run"
    totals+=("$(head -1 "$work/run")")
    tail -n +2 "$work/run" >>"$work/shares"
  done
  printf '%-7s %s ms of CPU a second at rest (median of %s runs of %s s: %s)\n' "$c" \
    "$(printf '%s\n' "${totals[@]}" | median)" "$runs" "$seconds" "${totals[*]}"
  awk -v n="$runs" '{ s[$1] += $2 } END { for (c in s) printf "        %-16s %.3f ms/s\n", c, s[c] / n }' \
    "$work/shares" | sort -k2 -nr
done
