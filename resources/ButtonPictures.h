#pragma once
// The speed buttons' pictures and the program icon, drawn with QPainter at
// whatever size and device pixel ratio they are asked for.

#include <QIcon>

namespace pzm {

enum class TButtonPicture { Picture, Size, Edge, Grid, Sound, Music, Help, Program };

QIcon MakeButtonIcon(TButtonPicture which);

}  // namespace pzm
