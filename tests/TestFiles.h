#pragma once

#include <QByteArray>
#include <QString>

// File helpers shared by every test program.

// A file of tests/data.
QString Fixture(const char* name);
// The whole file, or "<unreadable>" when it cannot be read.
QByteArray FileBytes(const QString& path);
// Makes the file hold exactly these bytes; false when that failed.
bool WriteBytes(const QString& path, const QByteArray& bytes);
