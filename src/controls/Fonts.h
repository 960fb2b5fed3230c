// The Times New Roman font of the program's windows, sized in pixels.
#pragma once

#include <QFont>

// The program's windows set their text in "Times New Roman", sized in pixels.
inline QFont TimesFont(int pixelSize, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
