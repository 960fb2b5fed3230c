#include "TestFiles.h"

#include <QFile>

QString Fixture(const char* name)
{
    return QStringLiteral(HOARDEX_TEST_DATA "/") + QString::fromLatin1(name);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
