#include "FileNames.h"

QString ProposeDataFileName(const QString& currentFileName)
{
    const qsizetype slash = currentFileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = currentFileName.indexOf(QLatin1Char('.'), slash + 1);
    QString result = dot < 0 ? currentFileName + QStringLiteral(".dat") : currentFileName.left(dot + 1) + QStringLiteral("dat");
    return result.left(255);
}
