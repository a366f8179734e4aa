#!/usr/bin/env bash
# Makes a smaller ICU data library for the portable player, with ICU's own
# data tools (icupkg, genccode from icu-devtools): the build machine's
# libicudata holds the whole data package (some 30 MB); Qt reaches only
# collation (QCollator, the file dialog's sort), the converters by name
# (QStringConverter) and the locale and time-zone metadata those open.
# Kept: every collation (coll/), the converter aliases with the Windows,
# ISO 8859, KOI8 and Mac Roman tables, the root and English locales, the
# supplemental, likely-subtags and time-zone tables. Left out: the locale
# display data (languages, regions, currencies, units, zone names beyond
# English; Qt has its own), break iterators and dictionaries (Qt has its
# own), transliteration, number spell-out, character names, Unicode set
# and normalisation files other than what the library carries in itself,
# and the CJK and EBCDIC converters.
#
#   cut-icu-data.sh LIBICUDATA OUT.so   (LIBICUDATA: e.g. /usr/lib/x86_64-linux-gnu/libicudata.so.72)
set -euo pipefail

lib=$(readlink -f "$1")
out=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/icu-cut.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The data package is one symbol, icudtNN_dat, in the library's read-only
# data; its bytes are a package file icupkg reads.
read -r symbol value size < <(readelf -sW "$lib" | awk '$8 ~ /^icudt[0-9]+_dat$/ { print $8, $2, $3 }')
[ -n "${symbol:-}" ] || { echo "cut-icu-data: no data symbol in $lib" >&2; exit 1; }
read -r secaddr secoff < <(readelf -SW "$lib" | awk '$2 == ".rodata" { print $4, $5 }')
name=${symbol%_dat}l  # icudt72l: little-endian
offset=$((0x$value - 0x$secaddr + 0x$secoff))
dd if="$lib" of="$work/$name.dat" bs=1M iflag=skip_bytes,count_bytes skip=$offset count=$((size)) status=none

icupkg -l "$work/$name.dat" >"$work/all.lst"
{
  grep -E '^coll/' "$work/all.lst"
  grep -xE 'cnvalias\.icu|icustd\.res|icuver\.res|keyTypeData\.res|likelySubtags\.res|metadata\.res' "$work/all.lst"
  grep -xE 'metaZones\.res|numberingSystems\.res|plurals\.res|pool\.res|res_index\.res|root\.res' "$work/all.lst"
  grep -xE 'supplementalData\.res|timezoneTypes\.res|windowsZones\.res|zoneinfo64\.res' "$work/all.lst"
  grep -xE 'en\.res|en_US\.res|en_US_POSIX\.res|zone/(en|pool|res_index|root)\.res' "$work/all.lst"
  # Windows-125x, ISO 8859-2..16, KOI8-R/U, Mac Roman (ISO 8859-1 needs no table).
  grep -xE '(ibm-(912|913|914|915|1089|9005|5012|920|921|923|878|1168|1250|1251|1252|1253|1254|1258)_P100-[0-9]+|ibm-(5346|5347|5348|5349|5350|5351|5352|5353|5354|9447|9449)_P100-[0-9]+|ibm-9448_X100-2005|iso-8859_(10|11|14)-[0-9]+|macos-0_2-10\.2)\.cnv' "$work/all.lst"
} | sort -u >"$work/keep.lst"

mkdir -p "$work/items"
icupkg -x "$work/keep.lst" -d "$work/items" "$work/$name.dat"
mkdir -p "$work/cut"
icupkg -a "$work/keep.lst" -s "$work/items" new "$work/cut/$name.dat"
genccode -a gcc -e "${symbol%_dat}" -d "$work" "$work/cut/$name.dat" >/dev/null
${CC:-cc} -shared -nostdlib -Wl,-soname,"$(basename "$1")" -Wl,-z,noexecstack -o "$out" "$work/${name}_dat.S"
