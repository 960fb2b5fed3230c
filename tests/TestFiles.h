// File helpers shared by every test program: fixtures, whole files, running as a user without special rights.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// File helpers shared by every test program.

// A file of tests/data.
QString Fixture(const char* name);
// The whole file, or "<unreadable>" when it cannot be read.
QByteArray FileBytes(const QString& path);
// Makes the file hold exactly these bytes; false when that failed.
bool WriteBytes(const QString& path, const QByteArray& bytes);

// Runs `work` in a child process as a user without special rights (the
// "nobody" user when the tests run as root, else the same user), so that
// file permissions mean what they mean to the people who use the program.
// The child's result (0..255), or -1 when it could not be run or was killed.
int AsUnprivilegedUser(const std::function<int()>& work);
// The user id that AsUnprivilegedUser runs as.
unsigned UnprivilegedUid();
