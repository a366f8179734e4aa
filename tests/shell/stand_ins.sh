#!/usr/bin/env bash
# The portable runtimes' stand-ins are never called: both runtimes made again
# with stand-ins that say their name and abort when called
# (PZM_STAND_IN_PROBE=1), then, with them, the empty-machine test (the MIDI
# song; the Ogg song behind the player without the soundfont) and the menus
# and their dialogs behind the player without the soundfont.
#   stand_ins.sh PLAYER GIFTPACK PORTABLE_BUILD_DIR OGG_SONG WORKDIR
# PORTABLE_BUILD_DIR holds runtime-VARIANT.options (make-runtime.sh's options
# but --player and --out, one a line) and launcher/. Needs root, as the
# empty-machine test does (77, skipped, without).
set -euo pipefail
player=$1
giftpack=$2
portable=$3
ogg=$4
work=$5
here=$(dirname "$0")
[ "$(id -u)" -eq 0 ] || { echo "stand-ins: skipped (the empty-machine test needs root)"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
for variant in midi nomidi; do
  mapfile -t options <"$portable/runtime-$variant.options"
  PZM_STAND_IN_PROBE=1 bash "$here/../../portable/make-runtime.sh" --player "$player" --out "$work/rt-$variant" \
    "${options[@]}"
  "$portable/launcher/pzpack" --level 0 --launcher "$portable/launcher/pzm-launcher" --runtime "$work/rt-$variant" \
    -o "$work/player-$variant" >/dev/null
done
called() { grep -rhs --include='*.txt' --include='*.log' 'stand-in .* called' "$work" | sort -u; }
code=0
bash "$here/empty_machine.sh" "$work/player-midi" "$giftpack" "$work/rt-midi" "$work/empty_machine" \
  "$work/player-nomidi" "$ogg" || code=$?
if [ "$code" -eq 0 ]; then
  XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy bash "$here/menus.sh" "$work/player-nomidi" "$giftpack" \
    "$work/menus" >"$work/menus.log" 2>&1 || code=$?
fi
if [ -n "$(called)" ]; then
  called >&2
  echo "stand-ins: some were called" >&2
  exit 1
fi
[ "$code" -eq 0 ] || { [ ! -f "$work/menus.log" ] || cat "$work/menus.log" >&2; exit "$code"; }
echo "stand-ins: none called"
