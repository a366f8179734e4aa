#!/usr/bin/env bash
# The CPU time of a full redraw of the board (a resize of the window) in the
# real player under X (Xvfb and openbox), at each window size given, beside
# another jigsaw program measured the same way in the same session, the two
# alternated. The player shows a 4000 x 3000 gift of 2028 pieces, scattered as
# a fresh start leaves them. At each size the window is resized RESIZES times
# to 2 pixels less each way and back; after each resize the script waits until
# the program's CPU time stops growing (50 ms without 0.2 ms more). The
# program's CPU time (every thread) and the X server's, minus the program's
# idle rate over the same wall time, are divided by the resizes.
#   bench/resize.sh [BUILD_DIR] [RESIZES] [WxH...]   (default 1270x990 3840x2141)
# OTHER=palapeli or OTHER=tetzle adds that program (installed from Debian) with
# a puzzle of its own from the same picture: palapeli's 2000 classic jigsaw
# pieces, tetzle's largest cut (972 pieces). BASELINE=DIR adds the player of
# another build folder (an older version, "baseline"), with the same gift made
# by that build's giftpack. ROUNDS (default 3) alternates the programs that often. With PERF_DIR set, perf records each program's call
# graphs over the resizes into PERF_DIR/perf-PROGRAM-WIDTH.data (and adds its
# own cost to the figures); PERF_CALLS sets how perf walks the stack (fp, or
# dwarf for libraries built without frame pointers).
set -eEuo pipefail
trap 'rc=$?; [ "$BASH_SUBSHELL" -gt 0 ] || echo "resize: line $LINENO: \"$BASH_COMMAND\" failed with status $rc" >&2' ERR
cd "$(dirname "$0")/.."
build=${1:-build}
resizes=${2:-20}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1270x990 3840x2141)
rounds=${ROUNDS:-3}
other=${OTHER:-}
baseline=${BASELINE:-}
player=$build/app/pazzelmoor-gift
giftpack=$build/tools/giftpack/giftpack
# shellcheck source=bench/lib.sh
source bench/lib.sh
bench_need resize "$player" "$giftpack"
[ -z "$baseline" ] || bench_need resize "$baseline/app/pazzelmoor-gift" "$baseline/tools/giftpack/giftpack"
# shellcheck source=tests/shell/gift.sh
source tests/shell/gift.sh

bench_work resize
gift_test "resize" "$work"
screen_w=1280 screen_h=1024
for s in "${sizes[@]}"; do
  [[ "$s" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "resize: a size is WxH, not '$s'" >&2; exit 2; }
  screen_w=$((BASH_REMATCH[1] + 64 > screen_w ? BASH_REMATCH[1] + 64 : screen_w))
  screen_h=$((BASH_REMATCH[2] + 64 > screen_h ? BASH_REMATCH[2] + 64 : screen_h))
done
x11_start "${screen_w}x${screen_h}x24"
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy
gift_make "$player" "$giftpack" 4000x3000 2000 7 --title "Large"
if [ -n "$baseline" ]; then
  "$baseline/tools/giftpack/giftpack" make --player "$baseline/app/pazzelmoor-gift" --picture "$work/sample.jpg" \
    --pieces 2000 --seed 7 --board-color clFuchsia --title "Large" -o "$work/gift-baseline" >/dev/null
  chmod +x "$work/gift-baseline"
fi
# The other programs keep their settings and games in a home of their own,
# made anew for each round: a game or view kept from an earlier round would
# make the rounds measure different boards.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
fresh_home() { rm -rf "$HOME" && mkdir -p "$HOME"; }

# The live threads' CPU nanoseconds, exact, to see when the program is at rest.
live_ns() { { cat /proc/"$1"/task/*/schedstat 2>/dev/null || true; } | awk '{ s += $1 } END { printf "%.0f", s }'; }

# Waits until the CPU time of pid stops growing: 50 ms with less than 0.2 ms
# more (for at most 20 seconds).
settle() {
  local a b deadline=$((SECONDS + 20))
  a=$(live_ns "$pid")
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.05
    b=$(live_ns "$pid")
    [ $((b - a)) -lt 200000 ] && return 0
    a=$b
  done
  fail "the program did not come to rest within 20 s after a resize"
}

# measure NAME W H: one row, for the program in pid with its window win.
measure() {
  local name=$1 w=$2 h=$3 i c0 c1 x0 x1 t0 t1 i0 i1 u0 u1
  x11_place "$win" "$w" "$h" || fail "the window could not be sized"
  settle
  i0=$(cpu_ns "$pid") u0=$(now_ns)
  sleep 1
  i1=$(cpu_ns "$pid") u1=$(now_ns)
  local idle=$(((i1 - i0) * 1000000000 / (u1 - u0)))
  local perf=
  if [ -n "${PERF_DIR:-}" ]; then
    mkdir -p "$PERF_DIR"
    perf record -q --call-graph "${PERF_CALLS:-fp}" -F "${PERF_FREQ:-2000}" -p "$pid" -o "$PERF_DIR/perf-$name-$w.data" >/dev/null 2>&1 &
    perf=$!
    sleep 0.5
  fi
  c0=$(cpu_ns "$pid") x0=$(cpu_ns "$X11_XVFB_PID") t0=$(now_ns)
  for i in $(seq "$resizes"); do
    xdotool windowsize "$win" $((w - 2)) $((h - 2))
    settle
    xdotool windowsize "$win" "$w" "$h"
    settle
  done
  c1=$(cpu_ns "$pid") x1=$(cpu_ns "$X11_XVFB_PID") t1=$(now_ns)
  if [ -n "$perf" ]; then
    kill -INT "$perf"
    wait "$perf" || true
  fi
  awk -v n="$name" -v s="${w}x${h}" -v r="$((2 * resizes))" -v c="$((c1 - c0))" -v x="$((x1 - x0))" \
    -v t="$((t1 - t0))" -v idle="$idle" 'BEGIN {
      printf "%-10s %10s %8d %10.1f %10.1f %10.1f\n", n, s, r, (c - idle * t / 1e9) / r / 1e6, x / r / 1e6, \
        (c - idle * t / 1e9 + x) / r / 1e6 }'
}

end_program() {
  bench_end "$pid"
  pid=
}

run_ours() {
  local s
  gift_start
  win=$main
  for s in "${sizes[@]}"; do measure "${1:-ours}" "${s%x*}" "${s#*x}"; done
  end_program
}

# The baseline build's player on its own gift.
run_baseline() {
  gift_exec() { exec "$work/gift-baseline"; }
  run_ours baseline
  gift_exec() { exec "$work/gift"; }
}

# window_of CLASS NAME: waits (WAIT seconds, default 60) for a visible window
# of that class and exact name, prints its id.
window_of() {
  local w deadline=$((SECONDS + ${WAIT:-60}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    for w in $(xdotool search --onlyvisible --class "$1" 2>/dev/null); do
      # Not the toolkit's own tiny windows of the same name.
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ] &&
        [ "$(x11_geometry "$w" | awk '{ print ($3 > 50) }')" = 1 ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# click_in WID X Y: a click at a point of the window's client area.
click_in() {
  local x y _
  read -r x y _ _ <<<"$(x11_geometry "$1")"
  xdotool mousemove $((x + $2)) $((y + $3)) click "${4:-1}"
}

# palapeli: a new puzzle of 2000 classic jigsaw pieces from the same picture,
# made through its wizard (the positions are those of its default window).
run_palapeli() {
  local s wizard= box _
  fresh_home
  "$giftpack" sample -o "$work" --size 4000x3000 >/dev/null
  /usr/games/palapeli >"$work/palapeli.txt" 2>&1 &
  pid=$!
  win=$(window_of palapeli "Palapeli") || fail "no palapeli window"
  for _ in $(seq 20); do
    sleep 1
    # The first window of that name may be a passing one.
    win=$(window_of palapeli "Palapeli") || fail "no palapeli window"
    click_in "$win" 70 40  # Create New Puzzle
    wizard=$(WAIT=2 window_of palapeli "Create New Puzzle — Palapeli") && break
  done
  [ -n "$wizard" ] || fail "no palapeli wizard"
  sleep 1
  click_in "$wizard" 290 70
  xdotool type --delay 5 "$work/sample.jpg"
  click_in "$wizard" 290 124
  xdotool type --delay 5 sample
  click_in "$wizard" 290 186
  xdotool type --delay 5 bench
  sleep 0.5
  click_in "$wizard" 305 326  # Next
  sleep 1
  click_in "$wizard" 110 54   # Classic jigsaw pieces
  sleep 0.5
  click_in "$wizard" 302 322  # Next
  sleep 1
  click_in "$wizard" 290 67
  xdotool key ctrl+a
  xdotool type --delay 5 2000
  xdotool key Tab
  sleep 0.3
  click_in "$wizard" 155 322  # Finish
  box=$(window_of palapeli "Automatic saving — Palapeli") || fail "the palapeli puzzle did not open"
  x11_key "$box" Return
  win=$(window_of palapeli "sample — Palapeli") || fail "no palapeli puzzle window"
  settle
  for s in "${sizes[@]}"; do measure palapeli "${s%x*}" "${s#*x}"; done
  end_program
}

# tetzle: its largest cut of the sample picture, from its new-game dialog.
run_tetzle() {
  local s dialog dx dy _ i
  fresh_home
  "$giftpack" sample -o "$work" --size 4000x3000 >/dev/null
  /usr/games/tetzle "$work/sample.jpg" >"$work/tetzle.txt" 2>&1 &
  pid=$!
  win=$(x11_wait_window "Tetzle" 60 main) || fail "no tetzle window"
  sleep 3
  dialog=$(xdotool search --onlyvisible --name "^Choose Game" | head -n 1)
  [ -n "$dialog" ] || fail "no tetzle game dialog"
  read -r dx dy _ _ <<<"$(x11_geometry "$dialog")"
  xdotool mousemove $((dx + 112)) $((dy + 528)) click 1
  for i in $(seq 40); do xdotool key Page_Up; done
  xdotool key Return
  sleep 15
  for s in "${sizes[@]}"; do measure tetzle "${s%x*}" "${s#*x}"; done
  end_program
}

printf '%-10s %10s %8s %10s %10s %10s\n' program window resizes 'cpu ms' 'X ms' 'both ms'
for round in $(seq "$rounds"); do
  run_ours
  [ -z "$baseline" ] || run_baseline
  [ -z "$other" ] || "run_$other"
done
cat <<'NOTE'

cpu ms: the program's CPU time per resize (every thread), minus its idle rate over the same time;
X ms: the X server's; both ms: the sum. Each resize is a full redraw of the board.
NOTE
