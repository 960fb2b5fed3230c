// The Times New Roman font of the program's windows, sized in pixels.
#pragma once

#include <QFont>

// The program's windows set their text in "Times New Roman", sized in pixels,
// letter by letter as the classic windows drew it: no kerning, and none of a
// font's shaping rules (ligatures and the like), which Windows-1252 text never
// needs. Laying out a line that way costs about half as much, which the list's
// lines and the description memo pay at every refill and selection.
inline QFont TimesFont(int pixelSize, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}
