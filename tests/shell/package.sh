#!/usr/bin/env bash
# The runtime package: cpack -G DEB in the build folder, then a look inside
# with dpkg-deb: the player and giftpack in /usr/bin, the player the stripped
# one, their manual pages, the portable players as built in
# /usr/lib/pazzelmoor-gift, the dependencies a receiving machine needs, the
# Gift Maker's desktop entry, icon and AppStream metainfo (valid, and the
# entry in a desktop's menu as a freedesktop menu builds it), and lintian
# with no error and no warning.
#   package.sh BUILD_DIR SHIPPED_PLAYER WORKDIR
set -euo pipefail
build=$1
player=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "package: $*" >&2
  exit 1
}
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt" >&2; fail "cpack failed"; }
debs=("$work"/pazzelmoor-gift_*_amd64.deb)
[ -f "${debs[0]}" ] || fail "no .deb in $work"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6printsupport6 libqt6gui6 libjpeg62-turbo libsdl2-mixer-2.0-0 timgm6mb-soundfont \
  fonts-liberation2 fonts-dejavu-core fonts-comic-neue; do
  [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "no dependency on $p"
done
[[ "$depends" == *libqt6test* ]] && fail "the package depends on Qt Test"

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/pazzelmoor-gift ./usr/bin/giftpack ./usr/bin/pazzelmoor-gift-maker; do
  grep -qE "^-rwxr-xr-x .* $f\$" <<<"$contents" || fail "no executable $f in the package"
  grep -qE "^-rw-r--r-- .* ./usr/share/man/man1/${f##*/}.1.gz\$" <<<"$contents" || fail "no manual page for $f"
done
dpkg-deb -x "$deb" "$work/root"
cmp -s "$work/root/usr/bin/pazzelmoor-gift" "$player" || fail "the packaged player is not the shipped one"
readelf -S -W "$work/root/usr/bin/giftpack" | grep -qF " .symtab " && fail "the packaged giftpack is not stripped"
# The portable players, byte for byte as built, where the build made them.
for p in pazzelmoor-gift-portable pazzelmoor-gift-portable-nomidi; do
  [ -f "$build/portable/$p" ] || continue
  grep -qE "^-rwxr-xr-x .* ./usr/lib/pazzelmoor-gift/$p\$" <<<"$contents" || fail "no executable $p in the package"
  cmp -s "$work/root/usr/lib/pazzelmoor-gift/$p" "$build/portable/$p" || fail "the packaged $p is not the built one"
  # What their runtimes carry is named in the copyright file.
  for pkg in libc6 libqt6core6 timgm6mb-soundfont; do
    grep -qE "^   $pkg " "$work/root/usr/share/doc/pazzelmoor-gift/copyright" ||
      fail "the copyright file does not name $pkg, which $p carries"
  done
done
# The maker in a desktop's menu: its entry and metainfo valid (hints and
# infos are shown, not failed), its icon where the entry says, and the menu
# that menu-cache builds from the LXDE applications menu lists it.
share=$work/root/usr/share
entry=$share/applications/pazzelmoor-gift-maker.desktop
[ -f "$entry" ] || fail "no desktop entry for the maker"
desktop-file-validate "$entry" || fail "the maker's desktop entry is not valid"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon for the maker"
metainfo=$share/metainfo/example.pazzelmoor.giftmaker.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metainfo for the maker"
appstreamcli validate --no-net "$metainfo" || fail "the maker's metainfo is not valid"
grep -qF "<launchable type=\"desktop-id\">${entry##*/}</launchable>" "$metainfo" || fail "the metainfo does not launch the entry"
XDG_DATA_DIRS=$share XDG_DATA_HOME=$work/no-home XDG_CONFIG_DIRS=/etc/xdg \
  /usr/lib/menu-cache/menu-cache-gen -i /etc/xdg/menus/lxde-applications.menu -o "$work/menu.cache" ||
  fail "menu-cache-gen failed"
grep -aqxF -- "-${entry##*/}" "$work/menu.cache" || fail "the maker is not in the desktop's menu"
grep -aqxF "Gift Maker" "$work/menu.cache" || fail "the menu does not show the maker's name"
# Info and pedantic tags are shown but do not fail.
lintian_status=0
lintian --fail-on error,warning -I --pedantic "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.txt" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings"
echo "package: ok ($(stat -c %s "$deb") bytes)"
