#!/usr/bin/env bash
# The portable players: their sizes part by part, and their start times
# beside today's player started directly, under Xvfb.
#   bench/portable.sh [BUILD_DIR] [RUNS]
#     the sizes of the sample gift with its song and of a gift without a
#     song, each runtime's parts (bytes on disk and alone with xz -9e, as
#     pzpack packs them: the x86 filter before LZMA2 for code), then
#     RUNS rounds (default 7) of three starts in turn: the sample gift's plain
#     player from the system libraries, the portable sample gift with its
#     runtime already in the cache (a later start) and on an empty cache (the
#     first start, which extracts); medians of start -> welcome seen.
#   bench/portable.sh once GIFT [CACHE_PARENT]
#     one start of GIFT to its welcome window, then TERM (DISPLAY must be
#     set), for timing whole processes from outside; with CACHE_PARENT the
#     start has a new empty cache folder under it (a first start).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/shell/x11.sh
source tests/shell/x11.sh

# Starts GIFT, waits for its welcome, ends it; prints the ms until the welcome was seen.
once() {
  local gift=$1 t0 t1 pid deadline
  if [ -n "${2:-}" ]; then
    XDG_CACHE_HOME=$(mktemp -d "$2/cache.XXXXXX")
    export XDG_CACHE_HOME
  fi
  t0=$(date +%s%3N)
  "$gift" >/dev/null 2>&1 &
  pid=$!
  # Looked for every few milliseconds, for at most five minutes.
  deadline=$((SECONDS + 300))
  until [ -n "$(x11_windows "Pazzelmoor Gift" modal)" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "portable: $gift ended before its welcome" >&2; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "portable: no welcome of $gift after 300 s" >&2; kill -KILL "$pid"; exit 1; }
    sleep 0.005
  done
  t1=$(date +%s%3N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $((t1 - t0))
}
if [ "${1:-}" = once ]; then
  once "$2" "${3:-}"
  exit 0
fi

build=${1:-build}
runs=${2:-7}
giftpack=$build/tools/giftpack/giftpack
direct=$build/sample/sample-gift
sample=$build/sample/sample-gift-portable
nomidi=$build/portable/pazzelmoor-gift-portable-nomidi
for f in "$giftpack" "$direct" "$sample" "$nomidi"; do
  [ -x "$f" ] || { echo "portable: $f is missing; build first (cmake --build $build)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pzm-portable.XXXXXX")
cleanup() {
  x11_stop
  rm -rf "$work"
}
trap cleanup EXIT

mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }
"$giftpack" make --player "$nomidi" --picture "$build/sample/sample.jpg" --title "Summer by the Lake" \
  -o "$work/gift-without-song" >/dev/null
printf 'sample gift with its song: %s (%s bytes)\n' "$(mib "$(stat -c %s "$sample")")" "$(stat -c %s "$sample")"
printf 'gift without a song:       %s (%s bytes)\n' "$(mib "$(stat -c %s "$work/gift-without-song")")" \
  "$(stat -c %s "$work/gift-without-song")"
printf 'the launcher:              %s\n\n' "$(mib "$(stat -c %s "$build/portable/launcher/pzm-launcher")")"

# The part a runtime file belongs to.
part_of() {
  case $1 in
    lib/libQt6* | plugins/*) echo Qt ;;
    lib/libicu*) echo ICU ;;
    share/sounds/*) echo soundfont ;;
    share/fonts/* | etc/fonts/*) echo fonts ;;
    lib/libSDL2* | lib/libfluidsynth* | lib/libpulse* | lib/libasound* | lib/libsndfile* | lib/libFLAC* | \
      lib/libvorbis* | lib/libogg* | lib/libopus* | lib/libmpg123* | lib/libmp3lame* | lib/libmodplug* | \
      lib/libsamplerate* | lib/libinstpatch* | lib/libjack* | lib/libdb-* | lib/libasyncns* | lib/libpipewire* | \
      lib/libsndio* | lib/libreadline* | lib/libdecor* | lib/libwayland* | lib/libgbm* | lib/libdrm* | share/alsa/*)
      echo audio ;;
    lib/ld-linux* | lib/libc.so* | lib/libm.so* | lib/libpthread* | lib/libresolv* | lib/libstdc++* | lib/libgcc_s*)
      echo "C, C++" ;;
    *) echo rest ;;
  esac
}
for variant in midi nomidi; do
  rt=$build/portable/runtime-$variant
  echo "runtime-$variant: part, on disk, alone with xz -9e"
  (cd "$rt" && find . -type f -printf '%P\n') | while read -r f; do echo "$(part_of "$f")|$f"; done >"$work/parts"
  for part in Qt ICU audio fonts soundfont "C, C++" rest; do
    grep -F "$part|" "$work/parts" | cut -d'|' -f2 >"$work/files" || true
    [ -s "$work/files" ] || continue
    raw=$( (cd "$rt" && xargs -d '\n' stat -c %s <"$work/files") | awk '{ s += $1 } END { print s }')
    filters=(--x86 --lzma2=preset=9e)
    case $part in fonts | soundfont) filters=(--lzma2=preset=9e) ;; esac
    packed=$( (cd "$rt" && tar -cf - -T "$work/files") | xz "${filters[@]}" -T1 -q -c | wc -c)
    printf '  %-10s %10s %10s\n' "$part" "$(mib "$raw")" "$(mib "$packed")"
  done
done
echo

x11_start 1280x1024x24
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$work/cache"
mkdir -p "$work/first"
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
once "$sample" >/dev/null  # fills the cache for the later starts
rm -f "$work/direct" "$work/later" "$work/firsts"
for _ in $(seq "$runs"); do
  once "$direct" >>"$work/direct"
  once "$sample" >>"$work/later"
  (once "$sample" "$work/first") >>"$work/firsts"
  rm -rf "$work/first"/cache.*
done
d=$(median <"$work/direct")
l=$(median <"$work/later")
f=$(median <"$work/firsts")
printf 'start -> welcome seen, median of %s (ms): direct %s, later %s, first %s\n' "$runs" "$d" "$l" "$f"
printf '  direct: %s\n  later:  %s\n  first:  %s\n' "$(tr '\n' ' ' <"$work/direct")" "$(tr '\n' ' ' <"$work/later")" \
  "$(tr '\n' ' ' <"$work/firsts")"
awk -v d="$d" -v l="$l" -v f="$f" 'BEGIN { printf "later / direct %.2f (at most 1.1 wanted); first - later %d ms (at most 600 wanted)\n", l / d, f - l }'
