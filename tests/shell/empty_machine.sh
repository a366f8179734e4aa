#!/usr/bin/env bash
# The portable gift on a machine that holds nothing else: a folder with only
# the gift, /dev, /proc, a temporary folder with the X server's socket, a home
# folder and a passwd line, entered with chroot as an unprivileged user. The
# gift starts under Xvfb and openbox, its board is giftpack's, a drag locks
# two pieces, the song is rendered (SDL's disk driver) and is not silent, the
# progress is saved under that home and the gift ends with status 0. A second
# start extracts nothing; a runtime file shortened in the cache is repaired at
# the next start; two starts at once on an empty cache both succeed. With a
# second portable player (the one without the soundfont) and an Ogg Vorbis
# song, a gift behind that player renders the song there too.
#   empty_machine.sh PORTABLE_PLAYER GIFTPACK RUNTIME_FOLDER WORKDIR [NOMIDI_PLAYER OGG_SONG]
# Needs root (chroot and mounts); without them it exits 77, which ctest counts
# as skipped.
set -euo pipefail
player=$1
giftpack=$2
runtime=$3
work=$4
nomidi=${5:-}
ogg=${6:-}
skipped=77
# shellcheck source=tests/shell/gift.sh
source "$(dirname "$0")/gift.sh"
# Mounts left by a run that was killed go before the folder is emptied.
{ findmnt -rn -o TARGET | grep -F "$work/" || true; } | sort -r | while read -r m; do umount -l "$m"; done
gift_test "empty machine" "$work"

[ "$(id -u)" -eq 0 ] || { echo "empty machine: skipped (chroot and mounts need root)"; exit $skipped; }
root="$work/root"
uid=4242
mkdir -p "$root/dev" "$root/proc" "$root/tmp/.X11-unix" "$root/home/player" "$root/etc"
echo "player:x:$uid:$uid:Player:/home/player:/gift" >"$root/etc/passwd"
chown "$uid:$uid" "$root/home/player"
chmod 1777 "$root/tmp"
mounts=()
cleanup() {
  x11_stop
  local m
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null || true; done
}
trap cleanup EXIT
mount_or_skip() { # TARGET MOUNT_ARGUMENT...
  local target=$1
  shift
  mount "$@" "$target" 2>"$work/mount.txt" || { echo "empty machine: skipped ($(cat "$work/mount.txt"))"; exit $skipped; }
  mounts=("$target" "${mounts[@]}")
}
mount_or_skip "$root/dev" --bind /dev
mount_or_skip "$root/proc" -t proc proc
chroot=$(command -v chroot || echo /usr/sbin/chroot)
"$chroot" "$root" /nothing 2>"$work/chroot.txt" || grep -q 'No such file' "$work/chroot.txt" ||
  { echo "empty machine: skipped ($(cat "$work/chroot.txt"))"; exit $skipped; }

gift_make "$player" "$giftpack" 480x360 24 7 --music "$work/sample.mid" --title "Empty machine"
cp "$work/gift" "$root/gift"
chmod 755 "$root/gift"

x11_start
trap cleanup EXIT
socket="/tmp/.X11-unix/X${DISPLAY#:}"
touch "$root$socket"
mount_or_skip "$root$socket" --bind "$socket"

# The gift as the user starts it there: a clean environment, a home, the
# display; SDL renders the sound into a file.
gift_exec() {
  exec env -i HOME=/home/player USER=player LOGNAME=player PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/song.raw \
    "$chroot" --userspec="$uid:$uid" "$root" /gift
}
cache="$root/home/player/.cache/pazzelmoor-gift"
state="$root/home/player/.local/state/pazzelmoor-gift"
# The runtime folders in the cache, one a line.
runtimes() { find "$cache" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | sort; }
# Each file of the cache's runtime with its inode, size and time.
snapshot() { find "$cache" -printf '%i %s %T@ %P\n' | sort -k4; }

# Sound that is not silent: the first 1000 non-zero bytes of FILE.
audible() { [ "$(tr -d '\0' <"$1" | head -c 1000 | wc -c)" -eq 1000 ]; }

gift_start first
gift_board "$work/start.png"
# Before any join sound, what SDL has written is the song.
cp "$root/tmp/song.raw" "$work/song.raw" || fail "no sound rendered"
audible "$work/song.raw" || fail "the song is silent ($(stat -c %s "$work/song.raw") bytes)"
gift_check_board "$giftpack"
gift_join_two
gift_close
[ "$(runtimes | grep -c '^runtime-')" -eq 1 ] || fail "the cache holds $(runtimes | tr '\n' ' ')"
ls "$state"/* >/dev/null 2>&1 || fail "no progress saved under the home"
echo "first start: ok ($(stat -c %s "$work/song.raw") bytes of the song before the join)"

# Again (without the saved game, so that no question comes): nothing extracted.
rm -f "$state"/*
snapshot >"$work/cache-before.txt"
gift_start second
gift_close
snapshot >"$work/cache-after.txt"
diff "$work/cache-before.txt" "$work/cache-after.txt" >&2 || fail "the second start changed the cache"
echo "second start: ok"

# A shortened runtime file is noticed and extracted again.
folder="$cache/$(runtimes | grep '^runtime-')"
truncate -s 1000 "$folder/lib/libQt6Widgets.so.6"
rm -f "$state"/*
gift_start repaired
gift_close
folder="$cache/$(runtimes | grep '^runtime-')"
cmp -s "$folder/lib/libQt6Widgets.so.6" "$runtime/lib/libQt6Widgets.so.6" || fail "the shortened file was not repaired"
echo "repair: ok"

# Two starts at once on an empty cache.
rm -rf "$cache" "$state"
gift_exec >"$work/out-a.txt" 2>"$work/err-a.txt" &
pid_a=$!
gift_exec >"$work/out-b.txt" 2>"$work/err-b.txt" &
pid_b=$!
windows() { x11_windows "$title" "$1" | wc -l; }
deadline=$((SECONDS + 120))
until [ "$(windows modal)" -ge 2 ]; do
  kill -0 "$pid_a" 2>/dev/null || { cat "$work/err-a.txt" >&2; fail "the first of two players ended"; }
  kill -0 "$pid_b" 2>/dev/null || { cat "$work/err-b.txt" >&2; fail "the second of two players ended"; }
  [ "$SECONDS" -lt "$deadline" ] || break
  sleep 0.1
done
[ "$(windows main)" -eq 2 ] && [ "$(windows modal)" -eq 2 ] ||
  fail "two players at once: not both welcomes shown after 120 s ($(windows main) main windows, $(windows modal) welcomes)"
# Each welcome and closing splash answered, each main window closed, until both end.
deadline=$((SECONDS + 120))
while kill -0 "$pid_a" 2>/dev/null || kill -0 "$pid_b" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "two players at once: they did not both end"
  id=$(x11_windows "$title" modal | sed -n 1p)
  if [ -n "$id" ]; then
    x11_key "$id" Return || true
    x11_wait_gone "$id" 10 || true
    continue
  fi
  id=$(x11_windows "$title" main | sed -n 1p)
  [ -z "$id" ] || x11_close "$id" || true
  sleep 0.3
done
for p in "$pid_a" "$pid_b"; do
  code=0
  wait "$p" || code=$?
  [ "$code" -eq 0 ] || { cat "$work/err-a.txt" "$work/err-b.txt" >&2; fail "a player of two ended with status $code"; }
done
[ "$(runtimes)" = "$(basename "$folder")" ] || fail "after two starts at once the cache holds $(runtimes | tr '\n' ' ')"
echo "two at once: ok"

if [ -n "$nomidi" ]; then
  rm -rf "$cache" "$state"
  gift_make "$nomidi" "$giftpack" 480x360 24 7 --music "$ogg" --title "Empty machine"
  cp "$work/gift" "$root/gift"
  rm -f "$root/tmp/song.raw"
  gift_start nomidi
  song_heard() { [ -f "$root/tmp/song.raw" ] && audible "$root/tmp/song.raw"; }
  # Given a minute; what came by then is judged below.
  x11_wait_until 60 "sound in $root/tmp/song.raw" --pid "$pid" song_heard ||
    kill -0 "$pid" 2>/dev/null || { cat "$GIFT_ERR" >&2; fail "the player without the soundfont ended"; }
  cp "$root/tmp/song.raw" "$work/song-nomidi.raw" || fail "no sound rendered without the soundfont"
  audible "$work/song-nomidi.raw" || fail "the Ogg song is silent without the soundfont"
  gift_close
  echo "without the soundfont: ok ($(stat -c %s "$work/song-nomidi.raw") bytes of the Ogg song)"
fi
echo "empty machine: ok"
