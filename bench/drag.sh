#!/usr/bin/env bash
# The drag of a large group in the real player under X (Xvfb and openbox):
# the CPU time a motion event costs while a locked group of about 500 pieces,
# of all but a few (2000 of 2028), or a single piece follows the mouse on the
# board of a 4000 x 3000 gift of 2028 pieces. Each case starts the player on
# saved progress written by build/bench/drag_game (the fresh board with the
# group locked at its places in the picture, on top and centred), presses the
# mouse on the group and moves it MOVES times by a few pixels, one move every
# INTERVAL ms (xdotool, one process), back and forth. The player's CPU time
# (every thread, /proc/PID/task/*/schedstat) over the moves, minus its idle
# rate measured just before over the same wall time, is divided by the motion
# events it handled (PZM_TRACE=motion, which also gives the thread CPU time
# spent in the board's move handler, paint included, and its largest). The X
# server's CPU per event is shown beside it. Each case is run at every piece
# SCALE given (default 100, the gift's own size, where a 500-piece group
# already covers the whole board, and 25, where the whole puzzle fits it).
# With PERF_DIR set, perf records the player's call graphs over the press, the
# moves and the drop into PERF_DIR/perf-SCALE-GROUP-{press,move,drop}.data
# (and adds its own cost to the figures); PERF_CALLS sets how perf walks the
# calls (default fp; dwarf finds callers through libraries built without
# frame pointers, at a far higher cost); PERF_TARGET=x records the X server
# instead, into perf-SCALE-GROUP-PHASE-x.data.
# GROUP_SIZES="500 2000" runs only those of the three cases (1, 500, 2000).
# WINDOW=WxH sets the main window's client size (default 1270x990, nearly a
# 1280 x 1024 screen; 3840x2141 is a maximised window on a 4K screen); the
# screen is made large enough for it.
#   bench/drag.sh [BUILD_DIR] [MOVES] [SCALE...]    (INTERVAL=10 by default; STRIDE=1 by
# default multiplies the moves' steps, so that STRIDE=3 takes a lift 450 x 300
# pixels from where it was pressed, past the margin of a large lift's window;
# with SNAP_DIR set, the window is saved there as held-SCALE-GROUP.png after
# the moves, the group still held: two builds must give the same pictures)
set -eEuo pipefail
# A failing command says where, instead of ending the run without a word.
trap 'rc=$?; [ "$BASH_SUBSHELL" -gt 0 ] || echo "drag: line $LINENO: \"$BASH_COMMAND\" failed with status $rc" >&2' ERR
cd "$(dirname "$0")/.."
build=${1:-build}
moves=${2:-300}
shift $(($# < 2 ? $# : 2))
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(100 25)
interval=${INTERVAL:-10}
stride=${STRIDE:-1}
window=${WINDOW:-1270x990}
[[ "$window" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "drag: WINDOW must be WxH, not '$window'" >&2; exit 2; }
window_w=${BASH_REMATCH[1]} window_h=${BASH_REMATCH[2]}
read -r -a groups <<<"${GROUP_SIZES:-1 500 2000}"
player=$build/app/pazzelmoor-gift
giftpack=$build/tools/giftpack/giftpack
drag_game=$build/bench/drag_game
# shellcheck source=bench/lib.sh
source bench/lib.sh
bench_need drag "$player" "$giftpack" "$drag_game"
# shellcheck source=tests/shell/gift.sh
source tests/shell/gift.sh

bench_work drag
gift_test "drag" "$work"
# Room for the window's frame round the client area.
x11_start "$((window_w + 64 > 1280 ? window_w + 64 : 1280))x$((window_h + 64 > 1024 ? window_h + 64 : 1024))x24"
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy PZM_TRACE=motion
gift_make "$player" "$giftpack" 4000x3000 2000 7 --title "Large"

# Starts the gift (output in out-TAG.txt and err-TAG.txt), sets pid and main,
# closes the welcome, answers Yes to continue and sizes the window.
start_saved() {
  local box
  GIFT_ERR="$work/err-$1.txt"
  "$work/gift" >"$work/out-$1.txt" 2>"$GIFT_ERR" &
  pid=$!
  main=$(x11_wait_window "$title" 30 main) || fail "no main window"
  for box in welcome question; do
    box=$(x11_wait_window "$title" 30 modal) || fail "no $box window"
    x11_key "$box" Return
    x11_wait_gone "$box" 10
  done
  x11_place "$main" "$window_w" "$window_h" || fail "the window could not be sized"
}

# Ends the gift.
end_gift() {
  bench_end "$pid"
  pid=
}

# Waits until the player has used less than 2 % of a core over half a second
# (for at most a minute).
wait_quiet() {
  local a b deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    a=$(cpu_ns "$pid")
    sleep 0.5
    b=$(cpu_ns "$pid")
    [ $((b - a)) -lt 10000000 ] && return 0
  done
  fail "the player did not come to rest within 60 s"
}

# The board on the screen, from a start with every piece piled in its corner.
"$drag_game" "$work/gift" 1000 800 0 100 || fail "drag_game could not write the saved progress"
start_saved calibrate
gift_board "$work/calibrate.png"
read -r wx wy _ _ <<<"$(x11_geometry "$main")"
end_gift
echo "board ${bw} x ${bh} at (${bx}, ${by}) of the window; ${moves} moves, one every ${interval} ms"
echo
printf '%5s %6s %11s %6s %7s %7s %9s %9s %9s %9s %9s %9s %7s\n' scale group 'lift px' moves handled 'wall s' \
  'cpu ms' 'frame ms' 'max ms' 'X ms' 'press ms' 'drop ms' copied

# With PERF_DIR set, perf_start PHASE records the player's call graphs into
# PERF_DIR/perf-SCALE-GROUP-PHASE.data until perf_stop (uses scale, group, perf).
perf_start() {
  [ -n "${PERF_DIR:-}" ] || return 0
  mkdir -p "$PERF_DIR"
  local target=$pid out=$PERF_DIR/perf-$scale-$group-$1
  [ "${PERF_TARGET:-player}" != x ] || target=$X11_XVFB_PID out=$out-x
  perf record -q --call-graph "${PERF_CALLS:-fp}" -F "${PERF_FREQ:-4000}" -p "$target" -o "$out.data" >/dev/null 2>&1 &
  perf=$!
  sleep 0.5
}
perf_stop() {
  [ -n "$perf" ] || return 0
  kill -INT "$perf"
  wait "$perf" || true
  perf=
}

# run SCALE GROUP: one row of the table.
run() {
  local scale=$1 group=$2 gx gy lw lh x y i k script t0 t1 c0 c1 x0 x1 i0 i1 trace handled frame_us largest_us copied
  local status=0
  "$drag_game" "$work/gift" "$bw" "$bh" "$group" "$scale" >"$work/game.txt" || status=$?
  [ "$status" -eq 0 ] || fail "drag_game ended with status $status (scale $scale, group $group)"
  grep -q '^grab ' "$work/game.txt" && grep -q '^lift ' "$work/game.txt" ||
    fail "drag_game gave no grab point (scale $scale, group $group): $(cat "$work/game.txt")"
  read -r _ gx gy < <(awk '$1 == "grab"' "$work/game.txt")
  read -r _ lw lh < <(awk '$1 == "lift"' "$work/game.txt")
  start_saved "$scale-$group"
  x=$((wx + bx + gx)) y=$((wy + by + gy))
  wait_quiet
  # The idle rate, over two seconds.
  i0=$(cpu_ns "$pid") t0=$(now_ns)
  sleep 2
  i1=$(cpu_ns "$pid") t1=$(now_ns)
  local idle_per_s=$(((i1 - i0) * 1000000000 / (t1 - t0)))
  xdotool mousemove --sync "$x" "$y" >/dev/null
  sleep 0.1
  local p0 p1 q0 q1 u0 u1 v0 v1
  local perf=
  perf_start press
  p0=$(cpu_ns "$pid") u0=$(now_ns)
  xdotool mousedown 1
  wait_quiet
  p1=$(cpu_ns "$pid") u1=$(now_ns)
  perf_stop
  # One xdotool for every move, a triangle of (3, 2) pixel steps (times the stride).
  script=()
  for i in $(seq 1 "$moves"); do
    k=$((i % 100 < 50 ? i % 100 : 100 - i % 100))
    script+=(mousemove --sync $((x + 3 * stride * k + 1)) $((y + 2 * stride * k + 1)) sleep "0.$(printf '%03d' "$interval")")
  done
  perf_start move
  c0=$(cpu_ns "$pid") x0=$(cpu_ns "$X11_XVFB_PID") t0=$(now_ns)
  xdotool "${script[@]}"
  c1=$(cpu_ns "$pid") x1=$(cpu_ns "$X11_XVFB_PID") t1=$(now_ns)
  perf_stop
  [ -z "${SNAP_DIR:-}" ] || x11_wait_still "$SNAP_DIR/held-$scale-$group.png" "$main" 20 0.5
  perf_start drop
  q0=$(cpu_ns "$pid") v0=$(now_ns)
  xdotool mouseup 1
  sleep 0.3
  wait_quiet
  q1=$(cpu_ns "$pid") v1=$(now_ns)
  perf_stop
  trace=$(awk '$1 == "motion-trace" { line = $0 } END { print line }' "$GIFT_ERR")
  end_gift
  [ -n "$trace" ] || fail "no motion trace from the player (scale $scale, group $group)"
  read -r _ handled frame_us largest_us copied <<<"$trace"
  [ "$handled" -gt 0 ] || fail "the player handled no motion (scale $scale, group $group)"
  awk -v s="$scale" -v g="$group" -v lw="$lw" -v lh="$lh" -v m="$moves" -v h="$handled" -v t="$((t1 - t0))" \
    -v c="$((c1 - c0))" -v idle="$idle_per_s" -v f="$frame_us" -v l="$largest_us" -v xs="$((x1 - x0))" -v cp="${copied:-0}" \
    -v lift="$((p1 - p0 - idle_per_s * (u1 - u0) / 1000000000))" \
    -v drop="$((q1 - q0 - idle_per_s * (v1 - v0) / 1000000000))" 'BEGIN {
      cpu = (c - idle * t / 1e9) / h / 1e6
      printf "%5d %6d %11s %6d %7d %7.2f %9.2f %9.2f %9.2f %9.2f %9.1f %9.1f %7d\n", s, g, lw "x" lh, m, h, t / 1e9, \
        cpu, f / h / 1e3, l / 1e3, xs / h / 1e6, lift / 1e6, drop / 1e6, cp }'
}

for s in "${scales[@]}"; do
  for g in "${groups[@]}"; do run "$s" "$g"; done
done
cat <<'NOTE'

lift px: the part of the board the lifted piece or group covers; moves: sent; handled: motion events
the player's board took while the button was down (the toolkit merges queued ones); cpu ms: the
player's CPU time over the moves, minus its idle rate over the same time, per handled event; frame ms:
the thread CPU time in the board's move handler (the frame and its paint), per event, and max ms its
largest; X ms: the X server's CPU time per handled event; press ms and drop ms: the player's CPU time
for taking hold of the group (its lift image) and for letting it go (the join test and the redraw),
minus the idle rate; copied: the handled events whose frame the X server partly copied within the
window (the others' frames were sent whole). Wanted: a frame below 4 ms, following the lift's size
rather than the piece count.
NOTE
