// The kinds' pictures as SVG documents compiled into the program, by kind.
#pragma once

#include <QByteArray>

// The SVG document of the kind's picture (drawn in the kind icons' colour);
// empty for a code outside 0..16.
QByteArray KindPictureSvg(int kind);
