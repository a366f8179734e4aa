#!/usr/bin/env bash
# Runs each fuzz target of a -DPZM_FUZZ=ON build briefly on its seed corpus
# (generated at build time), in a scratch corpus folder, so that a target
# that crashes, leaks or hangs on its seeds or their first mutations fails CI.
#   fuzz-smoke.sh BUILD_DIR [SECONDS_EACH]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
seeds=$build/fuzz/seeds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for pair in FuzzGiftReader:gift FuzzJpeg:jpeg FuzzConstruct:construct FuzzSavedGame:saved; do
  target=${pair%%:*}
  kind=${pair##*:}
  mkdir -p "$work/$target"
  echo "fuzz-smoke: $target for ${seconds}s"
  (cd "$work/$target" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$work/$target/" . "$seeds/$kind" 2>&1 | tail -n 12)
done
