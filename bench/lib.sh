# shellcheck shell=bash
# Shared by the benches that drive the player under X (sourced after build is
# set): the check for what they run, the work folder and its cleanup, a
# process's CPU time, a window's size and a program's end.

# bench_need NAME FILE...: stops the bench NAME unless every FILE is executable.
bench_need() {
  local name=$1 f
  shift
  for f in "$@"; do
    [ -x "$f" ] || { echo "$name: $f is missing; build first (cmake --build $build)" >&2; exit 1; }
  done
}

# bench_work NAME: a fresh work folder in work, and pid for the program under
# test; cleanup kills that program, stops X and removes the folder.
bench_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/pzm-$1.XXXXXX")
  pid=
}
# The player may be gone already: a failed kill must not end the cleanup
# (under set -e) before the X server is stopped.
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  x11_stop
  rm -rf "$work"
}

# CPU nanoseconds a process has used, every thread, those ended included
# (utime and stime; clock ticks, 10 ms): a glob over its threads would miss
# the time of the worker threads that ended and fail on one that ends while
# it is read.
cpu_ns() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.0f", ($12 + $13) * 1e9 / hz }' /proc/"$1"/stat; }
now_ns() { date +%s%N; }
# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench_end PID: TERM, and KILL if the process is still there two seconds later.
bench_end() {
  kill "$1" 2>/dev/null || true
  timeout 2 tail --pid="$1" -s 0.05 -f /dev/null 2>/dev/null || true
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
