// File names as the system holds them: bytes that are not valid UTF-8 kept through the program.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as the system holds them: bytes, usually UTF-8 but not always.
// A name that is not valid UTF-8 (a file made on a Windows-1252 system,
// "caf\xE9.dat") must still open and save, so every byte that is not part of
// a valid UTF-8 sequence travels in the QString as one code unit of its own,
// U+DC80..U+DCFF, and goes back to that very byte (Qt's own conversion turns
// such bytes into U+FFFD, which names no file).
QByteArray NativePath(const QString& path);
QString PathFromNative(QByteArrayView bytes);
