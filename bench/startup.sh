#!/usr/bin/env bash
# Start-up timings and peak memory, from the start of the process to the
# playable board (the welcome window appears once the board is playable and
# takes the first click), for the sample gift, a 4000 x 3000 picture at 80,
# 2000 and 8000 pieces and a 4160 x 4032 picture at 16 380 pieces. Beside
# them, in the same run: the first paint of a bare Qt window of the player's
# size, the decode of the same JPEG alone (inside giftpack picture) and the
# decode plus the build headless (giftpack cut), and the floor of a start:
# the bare window's first paint + the decode + the first tick's 100 ms, with
# the player's start over it. Each time is the
# median of RUNS runs (default 5) in milliseconds; peak memory is the largest
# resident size (VmHWM) when the board became playable. The window is looked
# for every few milliseconds from outside, which adds that much. The board's
# per-frame drag work is measured by BoardBench.
#   bench/startup.sh [BUILD_DIR] [RUNS] [CASE...]   (CASE: sample, 80, 2000, 8000, 16380)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(sample 80 2000 8000 16380)
player=$build/app/pazzelmoor-gift
shipped=$build/app/pazzelmoor-gift-stripped
bare=$build/app/bare_window
giftpack=$build/tools/giftpack/giftpack
sample=$build/sample/sample-gift
# shellcheck source=bench/lib.sh
source bench/lib.sh
bench_need startup "$player" "$shipped" "$bare" "$giftpack" "$sample"
# shellcheck source=tests/shell/x11.sh
source tests/shell/x11.sh

bench_work startup
x11_start 1280x1024x24
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# The gift of a case, made on first use.
gift_of() {
  local size pieces
  case $1 in
    sample) echo "$sample"; return ;;
    16380) size=4160x4032 pieces=16380 ;;
    *) size=4000x3000 pieces=$1 ;;
  esac
  if [ ! -x "$work/gift-$1" ]; then
    [ -f "$work/$size/sample.jpg" ] || "$giftpack" sample -o "$work/$size" --size "$size" >/dev/null
    "$giftpack" make --player "$shipped" --picture "$work/$size/sample.jpg" --pieces "$pieces" --title "Large" \
      --opening-message "Large" -o "$work/gift-$1" >/dev/null
    chmod +x "$work/gift-$1"
  fi
  echo "$work/gift-$1"
}

now_ms() { date +%s%3N; }
# Peak resident memory of a command in MiB (GNU time's maximum resident set).
peak_of() { /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >/dev/null 2>&1 || true; awk '{ printf "%.1f", $1 / 1024 }' "$work/time.txt"; }

# The bare window prints "shown <epoch ms>" at its first paint.
bare_ms() {
  local t0 out
  t0=$(now_ms)
  out=$("$bare" 2>/dev/null | awk '$1 == "shown" { print $2; exit }')
  [ -n "$out" ] || { echo "startup: no 'shown' from $bare" >&2; exit 1; }
  echo $((out - t0))
}

# From the start of the gift to its welcome window; prints "MS PEAK_MIB", then
# the gift is ended. The player's own start marks, in ms from the start, are
# appended to $work/marks.
playable() {
  local t0 t1 pid peak main_cpu all_cpu painted deadline
  t0=$(now_ms)
  PZM_TRACE=start "$1" >/dev/null 2>"$work/trace.txt" &
  pid=$!
  # Looked for every few milliseconds, for at most five minutes.
  deadline=$((SECONDS + 300))
  until [ -n "$(x11_windows "Pazzelmoor Gift" modal)" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "startup: $1 ended before its welcome" >&2; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "startup: no welcome of $1 after 300 s" >&2; bench_end "$pid"; exit 1; }
    sleep 0.005
  done
  t1=$(now_ms)
  peak=$(awk '$1 == "VmHWM:" { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  # CPU so far: the main thread's own time on a core (ns, exact), and the
  # whole process's, ended threads included (clock ticks).
  main_cpu=$(awk '{ printf "%d", $1 / 1e6 }' "/proc/$pid/task/$pid/schedstat" 2>/dev/null || echo 0)
  all_cpu=$(($(cpu_ns "$pid" 2>/dev/null || echo 0) / 1000000))
  bench_end "$pid"
  awk -v t0="$t0" '$1 == "start-trace" { $2 = int($2 / 1000 - t0); print }' "$work/trace.txt" >"$work/run-marks"
  cat "$work/run-marks" >>"$work/marks"
  # Playable: the welcome's first paint as the player itself saw it, like the
  # bare window's; seen: when it was found from outside.
  painted=$(awk '$3 == "welcome" && $4 == "painted" { print $2; exit }' "$work/run-marks")
  echo "${painted:-$((t1 - t0))} $((t1 - t0)) $peak $main_cpu $all_cpu"
}

# The decode of a gift's picture inside giftpack picture, without its start and the BMP.
decode_ms() {
  "$giftpack" picture --timings "$1" -o "$work/picture.bmp" 2>&1 >/dev/null |
    awk '/decode/ { printf "%.1f", $(NF - 1) }'
}

# The load, decode and build of a gift inside giftpack cut, without its start and its report.
build_ms() {
  "$giftpack" cut --timings "$1" 2>&1 >/dev/null | awk '/load, decode and build/ { printf "%d", $(NF - 1) }'
}

elapsed_ms() {
  local t0
  t0=$(now_ms)
  "$@" >/dev/null
  echo $(($(now_ms) - t0))
}

# Median of RUNS runs of a command printing one number.
median_of() {
  local values=() _
  for _ in $(seq "$runs"); do values+=("$("$@")"); done
  printf '%s\n' "${values[@]}" | median
}

bare_start=$(median_of bare_ms)
bare_peak=$(peak_of "$bare")
printf 'bare Qt window: first paint %s ms, peak %s MiB\n\n' "$bare_start" "$bare_peak"
printf '%-7s %9s %9s %9s %9s %9s %6s %8s %10s %10s\n' case decode build floor playable seen 'floor' 'ratio' \
  'peak' 'peak cut'
for c in "${cases[@]}"; do
  gift=$(gift_of "$c")
  decode=$(median_of decode_ms "$gift")
  floor=$(awk -v b="$bare_start" -v d="$decode" 'BEGIN { printf "%d", b + d + 100 + 0.5 }')
  cut=$(median_of build_ms "$gift")
  cut_peak=$(peak_of "$giftpack" cut "$gift")
  times=() seens=() peaks=() mains=() alls=()
  : >"$work/marks"
  for _ in $(seq "$runs"); do
    read -r t w p m a < <(playable "$gift")
    times+=("$t")
    seens+=("$w")
    peaks+=("$p")
    mains+=("$m")
    alls+=("$a")
  done
  start=$(printf '%s\n' "${times[@]}" | median)
  seen=$(printf '%s\n' "${seens[@]}" | median)
  peak=$(printf '%s\n' "${peaks[@]}" | median)
  main_cpu=$(printf '%s\n' "${mains[@]}" | median)
  all_cpu=$(printf '%s\n' "${alls[@]}" | median)
  # Over the floor: the bare window's first paint, the decode and the first tick's wait.
  over=$(awk -v s="$start" -v f="$floor" 'BEGIN { printf "%.2f", s / f }')
  # Over the bare window's start plus the headless decode and build.
  ratio=$(awk -v s="$start" -v b="$bare_start" -v c="$cut" 'BEGIN { printf "%.2f", s / (b + c) }')
  printf '%-7s %6s ms %6s ms %6s ms %6s ms %6s ms %6s %8s %6s MiB %6s MiB   (playable: %s)\n' "$c" "$decode" \
    "$cut" "$floor" "$start" "$seen" "$over" "$ratio" "$peak" "$cut_peak" "${times[*]}"
  printf '        cpu until seen: main thread %s ms (off a core %s ms), whole process %s ms\n' "$main_cpu" \
    "$((seen - main_cpu))" "$all_cpu"
  # The median of each start mark over the runs, in the order they came.
  awk '{ name = $3; for (i = 4; i <= NF; i++) name = name " " $i
         if (!(name in n)) order[++count] = name
         v[name, ++n[name]] = $2 }
       END { printf "        marks:"
             for (k = 1; k <= count; k++) {
               name = order[k]; m = n[name]
               for (i = 1; i <= m; i++) a[i] = v[name, i]
               for (i = 2; i <= m; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
               printf " %s %d%s", name, a[int((m + 1) / 2)], k < count ? "," : "" }
             print count ? "" : " none (a player without them)" }' "$work/marks"
done
cat <<'NOTE'

playable: the welcome window's first paint, by the player's own mark (the bare window is timed the
same way); seen: when the benchmark found it on screen from outside (polling with xdotool and xprop).
cpu: time on a core until the welcome window was seen; the main thread's time off a core is
start-up spent waiting (the first tick's 100 ms among it).
marks: the player's own start marks (PZM_TRACE=start), median ms from the start of the process.
decode: the decode inside giftpack picture (--timings); build: the load, decode and build inside
giftpack cut (--timings); floor: bare window + decode + the first tick's 100 ms, the least a start
can take; floor (column): playable / floor, at most 1.1 wanted for the sample; ratio: playable /
(bare window + build), at most 1.3 wanted; peak: the player's resident peak when the welcome was
seen; peak cut: giftpack cut's. A ratio to another program comes from running both in one session,
alternated (farm-bench), never from quoted figures.
NOTE
