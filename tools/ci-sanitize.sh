#!/usr/bin/env bash
# The sanitizer jobs of CI, after the plain build:
#  1. GCC with AddressSanitizer + UndefinedBehaviorSanitizer, the whole suite
#     (shell and player included), as the README's sanitize build;
#  2. clang with both sanitizers, the core and its tests, built with the
#     libFuzzer instrumentation as well, so that the same build gives the
#     fuzz targets, each run briefly on its seed corpus.
# Benchmarks are left out; everything else is built and run.
set -euo pipefail
[ "${PZM_SKIP_SANITIZE:-0}" = 1 ] && exit 0
cd "$(dirname "$0")/.."
jobs=$(nproc)
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

echo "ci-sanitize: GCC ASan + UBSan, whole suite"
# -O1 with line tables only: the sanitizers' traces keep their file and line,
# and the build takes far less than the default -O2 -g.
flags=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_C_FLAGS=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS=-O1 -g1 -DNDEBUG")
cmake -S . -B build-sanitize -G Ninja "${flags[@]}" -DPZM_SANITIZE=ON -DPZM_WERROR=OFF -DPZM_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "ci-sanitize: clang ASan + UBSan, core, tests and fuzz targets"
# Warnings under clang are the plain clang build's to report; this one looks
# for faults only.
CC=clang CXX=clang++ cmake -S . -B build-clang-sanitize -G Ninja "${flags[@]}" -DPZM_SANITIZE=ON -DPZM_FUZZ=ON \
  -DPZM_WERROR=OFF -DPZM_BUILD_SHELL=OFF -DPZM_BUILD_BENCH=OFF >/dev/null
cmake --build build-clang-sanitize
ctest --test-dir build-clang-sanitize --output-on-failure -j "$jobs"
bash tools/fuzz-smoke.sh build-clang-sanitize
