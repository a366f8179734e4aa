#!/usr/bin/env bash
# The portable player's launcher as a receiver meets it, on small runtimes of
# our own: a fake player (FakePlayer.cpp) with the build machine's loader and
# C library, packed by pzpack, with bytes behind it standing in for a gift.
#   launcher.sh LAUNCHER PZPACK FAKE_PLAYER WORKDIR
set -euo pipefail
launcher=$1
pzpack=$2
fake=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work"
fail() {
  echo "launcher: $*" >&2
  exit 1
}

# make_runtime DIR ENVIRONMENT_TEXT: the fake player and the libraries it loads.
make_runtime() {
  local rt=$1
  mkdir -p "$rt/lib" "$rt/bin" "$rt/share/data/deep"
  cp "$fake" "$rt/bin/pazzelmoor-gift"
  cp -L /lib64/ld-linux-x86-64.so.2 "$rt/lib/"
  ldd "$fake" | awk '$3 ~ /^\// { print $3 }' | xargs -I{} cp -L {} "$rt/lib/"
  ln -s libc.so.6 "$rt/lib/libc-alias.so"
  head -c 300000 /dev/urandom >"$rt/share/data/deep/blob.bin"
  echo "a small file" >"$rt/share/data/small.txt"
  printf '%s' "$2" >"$rt/environment"
}
# make_gift PORTABLE GIFT: the portable player with a "gift" behind it.
make_gift() {
  cp "$1" "$2"
  head -c 5000 /dev/urandom >>"$2"
}

env_text='QT_QPA_PLATFORM=offscreen
FAKE_FONTS=${RT}/share/data
-FAKE_GONE
FAKE_CHANGED=the launcher'"'"'s
'
make_runtime rt "$env_text"
# In small blocks, so that the launcher decodes several at once.
"$pzpack" --launcher "$launcher" --runtime rt -o portable --level 3 --block-size 256K --threads 3 >/dev/null
"$pzpack" --launcher "$launcher" --runtime rt -o portable2 --level 3 --block-size 256K --threads 1 >/dev/null
cmp -s portable portable2 || fail "pzpack wrote different files for the same runtime"
readelf -p .pzm_player "$launcher" | grep -q 'PZM-GIFT-PLAYER1' || fail "no player marker in the launcher"
make_gift portable gift
mkdir -p home run tmp
export HOME=$work/home XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
unset XDG_CACHE_HOME DISPLAY WAYLAND_DISPLAY
cache=$HOME/.cache/pazzelmoor-gift

# The first start extracts into the cache and runs the player from there.
export FAKE_GONE="the receiver's" FAKE_CHANGED="the receiver's own"
FAKE_PLAYER_OUT=$work/out1 FAKE_PLAYER_STATUS=7 env | grep -v '^_=' | sort >env.expected
FAKE_PLAYER_OUT=$work/out1 FAKE_PLAYER_STATUS=7 ./gift "one arg" two && status=0 || status=$?
[ "$status" -eq 7 ] || fail "the player's status 7 came back as $status"
rtdir=$(sed -n 's/^runtime=//p' out1)
case "$rtdir" in "$cache"/runtime-[0-9a-f]*) ;; *) fail "the runtime ran from '$rtdir'" ;; esac
grep -qx "argv0=./gift" out1 || fail "argv0 is not the gift's: $(head -1 out1)"
grep -qx "arg=one arg" out1 && grep -qx "arg=two" out1 || fail "the arguments did not arrive"
read -r size _ <<<"$(sed -n 's/^gift=//p' out1)"
[ "$size" = "$(stat -c %s gift)" ] || fail "PZM_GIFT_FD is not the gift (size '$size')"
grep -qx "libc=$rtdir/lib/libc.so.6" out1 || fail "the player did not run on the bundled C library"
grep -qx "FAKE_FONTS=$rtdir/share/data" out1.env || fail "\${RT} was not put in"
grep -q "^FAKE_GONE=" out1.env && fail "an unset variable reached the player"
grep -qx "QT_QPA_PLATFORM=offscreen" out1.env || fail "the runtime's environment was not applied"
grep -q "^LD_LIBRARY_PATH=" out1.env && fail "LD_LIBRARY_PATH was set for the player"
grep -v '^_=' out1.hostenv | sort | diff env.expected - || fail "the player's programs would not get the receiver's environment"
diff -r rt "$rtdir" >/dev/null || fail "the extracted runtime differs from the packed one"
[ "$(find "$cache" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ] || fail "the cache holds more than the runtime"

# A later start uses the folder as it is.
before=$(stat -c '%i %Y' "$rtdir" "$rtdir/share/data/deep/blob.bin")
FAKE_PLAYER_OUT=$work/out2 ./gift || fail "the second start failed"
[ "$(stat -c '%i %Y' "$rtdir" "$rtdir/share/data/deep/blob.bin")" = "$before" ] || fail "the second start extracted again"

# A gift moved away while it starts still reaches the player.
cp gift moving
(FAKE_PLAYER_OUT=$work/out-moved FAKE_PLAYER_WAIT=1 ./moving) &
pid=$!
for _ in $(seq 100); do [ -e out-moved ] && break; sleep 0.05; done
mv moving moved
kill -TERM $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
[ -e out-moved ] || fail "the moving gift did not start"

# A shortened file and a missing one are repaired at the next start.
truncate -s 1000 "$rtdir/share/data/deep/blob.bin"
FAKE_PLAYER_OUT=$work/out3 ./gift || fail "the start with a shortened file failed"
cmp -s rt/share/data/deep/blob.bin "$rtdir/share/data/deep/blob.bin" || fail "the shortened file was not repaired"
rm "$rtdir/share/data/small.txt"
FAKE_PLAYER_OUT=$work/out4 ./gift || fail "the start with a missing file failed"
diff -r rt "$rtdir" >/dev/null || fail "the missing file was not repaired"
[ "$(find "$cache" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ] || fail "the repair left folders behind"

# Starts at once on an empty cache all run, and share one folder.
rm -rf "$HOME/.cache"
pids=()
for i in 1 2 3 4; do
  FAKE_PLAYER_OUT=$work/par$i ./gift &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || fail "one of the starts at once failed"; done
[ "$(find "$cache" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ] || fail "starts at once left $(ls -a "$cache")"
for i in 1 2 3 4; do grep -qx "runtime=$rtdir" par$i || fail "start $i at once ran from elsewhere"; done

# A killed extraction leaves nothing that is trusted: whatever moment the
# kill hits, the next start runs from a complete folder and removes the
# killed one's work folder.
rm -rf "$HOME/.cache"
head -c 40000000 /dev/urandom >rt/share/data/deep/large.bin
"$pzpack" --launcher "$launcher" --runtime rt -o portable-large --level 1 >/dev/null
make_gift portable-large gift-large
for delay in 0.005 0.02 0.05 0.1 0.2; do
  rm -rf "$HOME/.cache"
  FAKE_PLAYER_OUT=$work/killed ./gift-large &
  pid=$!
  sleep $delay
  kill -KILL $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  for d in "$cache"/runtime-*; do
    [ -e "$d" ] || continue
    diff -r rt "$d" >/dev/null || fail "a killed extraction left an incomplete $d"
  done
  FAKE_PLAYER_OUT=$work/after-kill ./gift-large || fail "the start after a kill failed"
  large_dir=$(sed -n 's/^runtime=//p' after-kill)
  diff -r rt "$large_dir" >/dev/null || fail "the start after a kill ran from an incomplete folder"
  [ "$(find "$cache" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ] || fail "a killed extraction's folder stayed"
done
rm rt/share/data/deep/large.bin portable-large gift-large
rm -rf "$HOME/.cache"

# An unwritable cache: a private folder under XDG_RUNTIME_DIR, the player as a
# child that gets the signals, the folder removed when it ends.
touch not-a-folder
XDG_CACHE_HOME=$work/not-a-folder FAKE_PLAYER_OUT=$work/out5 FAKE_PLAYER_STATUS=5 ./gift && status=0 || status=$?
[ "$status" -eq 5 ] || fail "through a private folder the status 5 came back as $status"
grep -q "^runtime=$XDG_RUNTIME_DIR/pazzelmoor-gift-" out5 || fail "no private folder: $(grep runtime= out5)"
[ -z "$(ls -A run)" ] || fail "the private folder was not removed"
XDG_CACHE_HOME=relative/cache FAKE_PLAYER_OUT=$work/out-rel ./gift || fail "a relative XDG_CACHE_HOME failed"
grep -q "^runtime=$cache/runtime-" out-rel || fail "a relative XDG_CACHE_HOME was not ignored"
rm -rf "$HOME/.cache"
for sig in TERM INT HUP; do
  rm -f out6
  # A background job of a script starts with SIGINT ignored: undone here.
  XDG_CACHE_HOME=$work/not-a-folder FAKE_PLAYER_OUT=$work/out6 FAKE_PLAYER_WAIT=1 \
    env --default-signal=INT,TERM,HUP ./gift &
  pid=$!
  for _ in $(seq 100); do [ -e out6 ] && break; sleep 0.05; done
  [ -e out6 ] || fail "the private start did not come up"
  kill -$sig $pid
  wait $pid && status=0 || status=$?
  [ "$status" -eq $((128 + $(kill -l $sig))) ] || fail "SIG$sig: the launcher ended with $status"
  [ -z "$(ls -A run)" ] || fail "SIG$sig: the private folder was not removed"
done

# A fake message program that records its arguments.
mkdir -p bin
printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "%s/message.txt"\n' "$work" >bin/zenity
chmod +x bin/zenity

# A cache on a noexec file system: a private folder too (where a mount
# namespace can be had).
mkdir -p noexec
unshare_cmd=(unshare -m)
[ "$(id -u)" -eq 0 ] || unshare_cmd=(unshare -rm)
if "${unshare_cmd[@]}" true 2>/dev/null; then
  "${unshare_cmd[@]}" bash -c 'mount -t tmpfs -o noexec tmpfs noexec &&
    XDG_CACHE_HOME=$PWD/noexec FAKE_PLAYER_OUT=$PWD/out7 ./gift' || fail "the start with a noexec cache failed"
  grep -q "^runtime=$XDG_RUNTIME_DIR/pazzelmoor-gift-" out7 || fail "a noexec cache was used: $(grep runtime= out7)"
  [ -z "$(ls -A run)" ] || fail "the private folder of the noexec case was not removed"
  # No space anywhere: the cache and every private place on full file systems.
  mkdir -p full
  "${unshare_cmd[@]}" bash -c 'for d in full "$XDG_RUNTIME_DIR" "$TMPDIR" /tmp; do
      mount -t tmpfs -o size=64k tmpfs "$d" || exit 9; done
    XDG_CACHE_HOME=$PWD/full DISPLAY=:99 PATH=$PWD/bin:$PATH ./gift' 2>err.txt && fail "a start without space passed"
  grep -q "cannot be opened: the files it needs could not be unpacked (.*No space left on device" err.txt ||
    fail "no space: $(cat err.txt)"
  [ -z "$(find full run tmp -mindepth 1)" ] || fail "the start without space left files behind"
else
  echo "launcher: no mount namespace here; the noexec case is not run"
fi

# Failures: said on standard error, and through the receiver's message
# program when a display is set. A damaged runtime: a byte's lowest bit
# flipped halfway through the stream (inside a block), bytes overwritten in
# its index, the stream cut short (nothing behind it).
size=$(stat -c %s portable)
middle=$(((size + $(stat -c %s "$launcher")) / 2))
for damage in "block $middle flip" "index $((size - 30)) broken!!" "cut $((size - 5000)) -"; do
  read -r what at bytes <<<"$damage"
  cp portable damaged
  case $bytes in
    flip)
      byte=$(od -An -tu1 -j "$at" -N1 damaged | tr -d ' ')
      printf "$(printf '\\%03o' $((byte ^ 1)))" | dd of=damaged bs=1 seek="$at" conv=notrunc 2>/dev/null
      ;;
    -) truncate -s "$at" damaged ;;
    *) printf '%s' "$bytes" | dd of=damaged bs=1 seek="$at" conv=notrunc 2>/dev/null ;;
  esac
  if [ "$bytes" = - ]; then cp damaged gift-damaged; else make_gift damaged gift-damaged; fi
  rm -rf "$HOME/.cache" message.txt
  PATH=$work/bin:$PATH DISPLAY=:99 ./gift-damaged 2>err.txt && fail "a runtime damaged in its $what started"
  grep -q "This jigsaw gift cannot be opened: the files it needs could not be unpacked" err.txt ||
    fail "$what: no reason on standard error: $(cat err.txt)"
  [ "$(sed -n 5p message.txt)" = "--text" ] && grep -qxF "$(sed -n 6p message.txt)" err.txt ||
    fail "$what: the message program did not get the reason: $(cat message.txt)"
  [ -z "$(find run tmp -mindepth 1)" ] || fail "$what: the failed starts left folders behind"
  [ -z "$(find "$cache" -mindepth 1 2>/dev/null)" ] || fail "$what: the failed start left $(ls -A "$cache")"
done
rm -f message.txt
# No display for the player: said on standard error only.
make_runtime rt-x "QT_QPA_PLATFORM=xcb
"
"$pzpack" --launcher "$launcher" --runtime rt-x -o portable-x --level 3 >/dev/null
make_gift portable-x gift-x
PATH=$work/bin:$PATH ./gift-x 2>err.txt && fail "a start without a display passed"
grep -q "cannot be opened: there is no display to show it on" err.txt || fail "no display: $(cat err.txt)"
[ ! -e message.txt ] || fail "a message program was started without a display"
PATH=$work/bin:$PATH FAKE_PLAYER_OUT=$work/out-help ./gift-x --help || fail "an option without a display failed"
# The bundled loader cannot be started.
chmod -x "$cache"/runtime-*/lib/ld-linux-x86-64.so.2
PATH=$work/bin:$PATH WAYLAND_DISPLAY=wayland-9 DISPLAY=:9 ./gift-x 2>err.txt && fail "a broken loader started"
grep -q "cannot be opened: starting .*ld-linux-x86-64.so.2: Permission denied" err.txt ||
  fail "broken loader: $(cat err.txt)"
[ -e message.txt ] || fail "the broken loader was not shown through the message program"
echo "launcher: ok"
