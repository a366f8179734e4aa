#!/usr/bin/env bash
# The layering check on a small tree: an include upward, one sideways, Qt and
# libjpeg in the core fail; includes downward and of the folder itself pass.
#   layering_selftest.sh CHECK WORKDIR
set -euo pipefail
check=$1
work=$2
rm -rf "$work"
mkdir -p "$work"/{platform,gift,picture,pieces,board,play,app}
cd "$work"
printf '#include "platform/Geometry.h"\n#include "pieces/Pieces.h"\n' >board/Good.h
printf '#include "play/Jigsaw.h"\n#include "board/Move.h"\n#include <QWidget>\n' >app/Good.cpp
printf '#include <vector>\n#include "Local.h"\n' >platform/Good.h
printf '#include "board/Move.h"\n' >pieces/Up.h
printf '#include "gift/GiftFile.h"\n' >picture/Sideways.cpp
printf '#include <QImage>\n' >play/Qt.cpp
printf '#  include <jpeglib.h>\n' >gift/Jpeg.cpp

status=0
"$check" "$work" >out.txt || status=$?
cat out.txt
[ "$status" -ne 0 ] || { echo "the check passed a bad tree" >&2; exit 1; }
for want in "pieces/Up.h:1: pieces may not include board/" "picture/Sideways.cpp:1: picture may not include gift/" \
  "play/Qt.cpp:1: play/ may not include Qt" "gift/Jpeg.cpp:1: only picture/ uses libjpeg"; do
  grep -qF "$want" out.txt || { echo "missing: $want" >&2; exit 1; }
done
[ "$(wc -l <out.txt)" -eq 4 ] || { echo "a good include was reported" >&2; exit 1; }
echo "layering self-test: ok"
