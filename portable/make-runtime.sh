#!/usr/bin/env bash
# Makes the portable player's runtime folder from the build machine's own
# files: the stripped player, every library it links or opens by name later
# (with the loader and the C library), the Qt plugins it may load, the fonts
# its texts ask for with a fontconfig configuration of its own, ALSA's
# configuration and, optionally, the General MIDI soundfont.
#
#   make-runtime.sh --player PLAYER --out RT [--soundfont SF2] [--cut-icu]
#                   [--stub SONAME]... [--link-stub SONAME]...
#
# --cut-icu puts a smaller ICU data library in place of the build machine's
# (cut-icu-data.sh beside this script); --stub puts an empty
# library there, so that a library opened by name (SDL's PipeWire and sndio
# back ends) is never looked for on the receiver's machine, where it would
# meet our C library. --link-stub puts, in place of a library that is linked
# but never called (or only where an answer of 0 is right), a stand-in of the
# same name: the functions the kept libraries import from it, in the symbol
# versions they ask for, return 0; the objects they import are zeros; what
# they import only weakly is not there. What
# only the real libraries of stand-ins reached is left out. Built with
# PZM_STAND_IN_PROBE=1 in the environment, a stand-in's functions write
# "stand-in NAME of SONAME called" to standard error and abort instead: a
# runtime to run the player's tests against, which shows what is called.
set -euo pipefail

player="" out="" soundfont="" cuticu=""
stubs=() linkstubs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --player) player="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --soundfont) soundfont="$2"; shift 2 ;;
    --cut-icu) cuticu=1; shift ;;
    --stub) stubs+=("$2"); shift 2 ;;
    --link-stub) linkstubs+=("$2"); shift 2 ;;
    *) echo "make-runtime: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -n "$player" ] && [ -n "$out" ] || { echo "usage: make-runtime.sh --player PLAYER --out RT [...]" >&2; exit 2; }

multiarch=/usr/lib/x86_64-linux-gnu
loader=/lib64/ld-linux-x86-64.so.2
qtplugins=$multiarch/qt6/plugins

# Opened by name at run time, so no DT_NEEDED leads to them: the audio stack
# (the player), SDL's sound back ends, and the Qt plugins.
opened=(
  libSDL2_mixer-2.0.so.0
  libpulse.so.0 libasound.so.2 libsamplerate.so.0
)
plugins=(
  platforms/libqxcb.so
  platforms/libqoffscreen.so
  platforminputcontexts/libcomposeplatforminputcontextplugin.so
)

tmp="$out.tmp"
rm -rf "$tmp"
mkdir -p "$tmp/lib" "$tmp/bin" "$tmp/plugins" "$tmp/etc/fonts/conf.d" "$tmp/share/fonts" "$tmp/share/alsa"

# Every library FILE needs, as the build machine's loader resolves it.
needs() {
  "$loader" --list "$1" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }'
}

declare -A libs=()  # soname -> file on the build machine
add_needs() {
  local soname file
  while read -r soname file; do
    [ -n "${libs[$soname]:-}" ] || libs[$soname]="$file"
  done < <(needs "$1")
}

install -m 755 "$player" "$tmp/bin/pazzelmoor-gift"
add_needs "$player"
for name in "${opened[@]}"; do
  file="$multiarch/$name"
  [ -e "$file" ] || { echo "make-runtime: $file is missing" >&2; exit 1; }
  libs[$name]="$file"
  add_needs "$file"
done
for p in "${plugins[@]}"; do
  mkdir -p "$tmp/plugins/$(dirname "$p")"
  install -m 644 "$qtplugins/$p" "$tmp/plugins/$p"
  add_needs "$qtplugins/$p"
done

for soname in "${!libs[@]}"; do
  if [ -n "$cuticu" ] && [[ "$soname" == libicudata.so.* ]]; then
    bash "$(dirname "$0")/cut-icu-data.sh" "${libs[$soname]}" "$tmp/lib/$soname"
  else
    install -m 644 "$(readlink -f "${libs[$soname]}")" "$tmp/lib/$soname"
  fi
done
install -m 755 "$(readlink -f "$loader")" "$tmp/lib/ld-linux-x86-64.so.2"
# ELF files of the runtime, one a line.
elves() { find "$tmp" -type f \( -name '*.so*' -o -path '*/bin/*' \) ! -name qt.conf; }
needed_of() { readelf -d "$1" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
# A loop, not printf | grep -q: grep's early exit can end printf with SIGPIPE,
# and under pipefail a match then reads as none.
is_stood_in() {
  local s
  for s in "${stubs[@]}" "${linkstubs[@]}"; do [ "$s" = "$1" ] && return 0; done
  return 1
}

# What the runtime keeps: what the player, the plugins and the libraries
# opened by name reach through the libraries they link, never through the
# real libraries of those that stand-ins replace. The rest goes.
for soname in "${linkstubs[@]}"; do
  [ -f "$tmp/lib/$soname" ] || { echo "make-runtime: $soname is not in the runtime" >&2; exit 1; }
done
declare -A kept=([ld-linux-x86-64.so.2]=1)
mapfile -t queue < <(echo "$tmp/bin/pazzelmoor-gift"; find "$tmp/plugins" -type f)
for name in "${opened[@]}"; do queue+=("$tmp/lib/$name"); kept[$name]=1; done
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  is_stood_in "$(basename "$file")" && continue
  for need in $(needed_of "$file"); do
    [ -n "${kept[$need]:-}" ] && continue
    [ -f "$tmp/lib/$need" ] || continue
    kept[$need]=1
    queue+=("$tmp/lib/$need")
  done
done
for file in "$tmp"/lib/*.so*; do
  [ -n "${kept[$(basename "$file")]:-}" ] || rm "$file"
done

# What the stand-ins' importers (the runtime's ELF files but the stood-in
# ones) import and define, the same for every stand-in: read once, into
# $tmp/imports.
imports_of_the_kept() {
  local dir=$tmp/imports
  mkdir -p "$dir"
  elves | while read -r f; do is_stood_in "$(basename "$f")" || echo "$f"; done >"$dir/importers"
  # name@VERSION (or name) as imported. One imported only weakly is left
  # undefined: its callers look for it first and go on without it.
  xargs nm -D --undefined-only <"$dir/importers" 2>/dev/null | awk 'NF >= 2 && $(NF - 1) == "U" { print $NF }' | sort -u >"$dir/imported"
  # Others that define a name as well would be hidden behind the stand-in.
  xargs nm -D --defined-only <"$dir/importers" 2>/dev/null | awk '{ sub(/@.*/, "", $NF); print $NF }' | sort -u >"$dir/elsewhere"
}

# A stand-in for SONAME: each function the kept libraries import from it
# (with the version they ask for) returns 0 and each object is zeros of the
# real one's size; with PZM_STAND_IN_PROBE=1 in the environment a function
# says its name on standard error and aborts instead, which shows what is
# called at all.
stand_in() {
  local soname=$1 real=$tmp/lib/$1 dir=$tmp/stand-in imports=$tmp/imports
  mkdir -p "$dir"
  # name kind size VERSION, as the real library defines them.
  nm -D --defined-only -S "$real" | awk '
    { if (NF == 4) { name = $4; kind = $3; size = $2 } else { name = $3; kind = $2; size = 0 }
      v = "-"; if (i = index(name, "@")) { v = substr(name, i); sub(/^@+/, "", v); name = substr(name, 1, i - 1) }
      print name, kind, size, v }' >"$dir/defined"
  awk -v probe="${PZM_STAND_IN_PROBE:-}" -v c="$dir/stub.c" -v map="$dir/stub.map" -v soname="$soname" '
    FILENAME == ARGV[1] { n = $0; v = "-"; if (i = index(n, "@")) { v = substr(n, i + 1); n = substr(n, 1, i - 1) }
                          want[n] = v; next }
    FILENAME == ARGV[2] { elsewhere[$1] = 1; next }
    !($1 in want) || ($1 in done) { next }
    want[$1] != "-" && want[$1] != $4 { next }
    {
      if (want[$1] == "-" && ($1 in elsewhere)) { print "make-runtime: " $1 " of " soname " is defined elsewhere too" > "/dev/stderr"; exit 1 }
      done[$1] = 1
      if ($2 ~ /^[TWi]$/) {
        if (probe) printf "void *%s(void) { static const char m[] = \"stand-in %s of %s called\\n\"; write(2, m, sizeof m - 1); abort(); }\n", $1, $1, soname > c
        else printf "void *%s(void) { return 0; }\n", $1 > c
      } else {
        printf "char %s[0x%s];\n", $1, $3 > c
      }
      if ($4 != "-") nodes[$4] = nodes[$4] " " $1 ";"
    }
    END { for (v in nodes) printf "%s {\n  global:%s\n};\n", v, nodes[v] > map }
  ' "$imports/imported" "$imports/elsewhere" "$dir/defined"
  [ -s "$dir/stub.c" ] || { echo "make-runtime: nothing imports from $soname" >&2; exit 1; }
  local flags=(-shared -nostdlib) # nothing of the C library, not even its start files
  if [ -n "${PZM_STAND_IN_PROBE:-}" ]; then
    flags=(-shared -include unistd.h -include stdlib.h)
  fi
  [ -s "$dir/stub.map" ] && flags+=("-Wl,--version-script=$dir/stub.map")
  ${CC:-cc} "${flags[@]}" -O2 -Wl,-soname,"$soname" -o "$real" -x c "$dir/stub.c"
  rm -r "$dir"
}
# One that nothing kept links any more is gone already.
imports_of_the_kept
for soname in "${linkstubs[@]}"; do [ -z "${kept[$soname]:-}" ] || stand_in "$soname"; done
rm -r "$tmp/imports"
for soname in "${stubs[@]}"; do
  ${CC:-cc} -shared -nostdlib -Wl,-soname,"$soname" -o "$tmp/lib/$soname" -x c /dev/null
done

# Qt's application folder is the loader's (RT/lib): this makes the bundled
# plugins the only ones Qt knows, in place of the build machine's folder.
printf '[Paths]\nPrefix=..\nPlugins=plugins\n' >"$tmp/lib/qt.conf"

# Fonts: the families the windows ask for by name resolve, as on Debian
# with the package's font dependencies, to Liberation Sans (Arial),
# Liberation Serif (Times New Roman) and DejaVu Sans (MS Sans Serif, and
# every name without a font of its own); Comic Neue stands for the gifts'
# default, Comic Sans MS. Each in every style those packages have.
fontpackages=(fonts-liberation2 fonts-dejavu-core fonts-comic-neue)
dpkg-query -L "${fontpackages[@]}" |
  grep -E '/(LiberationSans-[A-Za-z]+\.ttf|LiberationSerif-[A-Za-z]+\.ttf|DejaVuSans(-Bold)?\.ttf|ComicNeue-[A-Za-z]+\.otf)$' |
  while read -r f; do
    mkdir -p "$tmp/share/fonts/$(basename "$(dirname "$f")")"
    cp -L "$f" "$tmp/share/fonts/$(basename "$(dirname "$f")")/"
  done
[ "$(find "$tmp/share/fonts" -type f | wc -l)" -eq 16 ] || { echo "make-runtime: fonts missing" >&2; exit 1; }
# Each cut down to the characters the player can show (its texts and the
# gifts' are Windows-1252), with every glyph those reach through the
# fonts' substitutions, and all the rest kept as it was: hinting, kerning,
# names in every language, metrics and the tables pyftsubset would drop.
cp1252=U+0000-007E,U+00A0-00FF,U+0152,U+0153,U+0160,U+0161,U+0178,U+017D,U+017E,U+0192,U+02C6,U+02DC
cp1252+=,U+2013,U+2014,U+2018-201A,U+201C-201E,U+2020-2022,U+2026,U+2030,U+2039,U+203A,U+20AC,U+2122
find "$tmp/share/fonts" -type f | while read -r f; do
  /usr/bin/python3 -m fontTools.subset "$f" --output-file="$f.cut" --unicodes="$cp1252" \
    --layout-features='*' --legacy-kern --name-IDs='*' --name-legacy --name-languages='*' --notdef-glyph \
    --notdef-outline --glyph-names --legacy-cmap --symbol-cmap --no-prune-unicode-ranges --drop-tables= \
    --passthrough-tables
  mv "$f.cut" "$f"
done
# Debian's configuration files of fontconfig and of those fonts, without the
# user's and the machine's own (50-user, 51-local) and without other fonts'.
for f in /etc/fonts/conf.d/*.conf; do
  case "$(basename "$f")" in 50-user.conf | 51-local.conf) continue ;; esac
  owner=$(dpkg-query -S "$(readlink -f "$f")" 2>/dev/null | cut -d: -f1)
  case " fontconfig-config ${fontpackages[*]} " in *" $owner "*) cp -L "$f" "$tmp/etc/fonts/conf.d/" ;; esac
done
# Debian's fonts.conf with the fonts folder made relative to it (conf.d is
# found through FONTCONFIG_PATH), the cache in the user's cache folder.
sed -e '/<dir[ >]/d' -e '/<cachedir[ >]/d' -e '/will be removed in the future/d' \
  -e 's|<!-- Font directory list -->|&\n\t<dir prefix="relative">../../share/fonts</dir>|' \
  -e 's|<!-- Font cache directory list -->|&\n\t<cachedir prefix="xdg">fontconfig</cachedir>|' \
  /etc/fonts/fonts.conf >"$tmp/etc/fonts/fonts.conf"
grep -q "prefix=\"relative\">../../share/fonts" "$tmp/etc/fonts/fonts.conf" || { echo "make-runtime: fonts.conf not understood" >&2; exit 1; }

# ALSA's configuration (the receiver's /etc/asound.conf and ~/.asoundrc
# still choose the card), with no plugins folder of the receiver's.
cp -r /usr/share/alsa/alsa.conf /usr/share/alsa/cards /usr/share/alsa/ctl /usr/share/alsa/pcm "$tmp/share/alsa/"
mkdir -p "$tmp/lib/alsa-lib"

if [ -n "$soundfont" ]; then
  mkdir -p "$tmp/share/sounds/sf2"
  install -m 644 "$(readlink -f "$soundfont")" "$tmp/share/sounds/sf2/TimGM6mb.sf2"
fi

# What the launcher sets for the player: only the bundled plugins, fonts and
# sound configuration, the X11 platform without GL (the host's graphics
# drivers never meet our C library), none of the receiver's Qt settings
# that would load plugins or change the look, SDL's own resampler and Qt's
# own event loop (libsamplerate and GLib may be stand-ins).
cat >"$tmp/environment" <<'EOF'
QT_PLUGIN_PATH=${RT}/plugins
-QT_QPA_PLATFORM_PLUGIN_PATH
QT_QPA_PLATFORM=xcb
QT_XCB_GL_INTEGRATION=none
-QT_QPA_PLATFORMTHEME
-QT_STYLE_OVERRIDE
-QT_QPA_GENERIC_PLUGINS
-QT_IM_MODULE
-QT_QPA_EGLFS_INTEGRATION
FONTCONFIG_FILE=${RT}/etc/fonts/fonts.conf
FONTCONFIG_PATH=${RT}/etc/fonts
-FONTCONFIG_SYSROOT
ALSA_CONFIG_DIR=${RT}/share/alsa
ALSA_CONFIG_PATH=${RT}/share/alsa/alsa.conf
ALSA_PLUGIN_DIR=${RT}/lib/alsa-lib
-SDL_AUDIO_RESAMPLING_MODE
QT_NO_GLIB=1
-LD_PRELOAD
-LD_LIBRARY_PATH
-LIBGL_DRIVERS_PATH
-__EGL_VENDOR_LIBRARY_DIRS
-__EGL_VENDOR_LIBRARY_FILENAMES
EOF

find "$tmp" -type f -exec touch -h -d @0 {} +
rm -rf "$out"
mv "$tmp" "$out"
