// The proposed data file name and the failed save's text, with where to save instead.
#include "FileNames.h"

#include "IoError.h"

#include <QDir>

QString ProposeDataFileName(const QString& currentFileName)
{
    const qsizetype slash = currentFileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = currentFileName.indexOf(QLatin1Char('.'), slash + 1);
    QString result
        = dot < 0 ? currentFileName + QStringLiteral(".dat") : currentFileName.left(dot + 1) + QStringLiteral("dat");
    return result.left(255);
}

QString SaveErrorText(const TIoError& error, const QString& fileName, const QString& folder, bool folderReadOnly)
{
    QString text = FileErrorText(error.Message(), fileName);
    // An installed program lives in a folder its users cannot write to: say
    // so, and where to go instead, rather than only "access denied".
    if (error.Code == 5 && folderReadOnly)
        text += QStringLiteral("\n\nYou cannot save in the folder %1. Save the list in a folder of your own, for "
                               "instance your home folder.")
                    .arg(QDir::toNativeSeparators(folder));
    return text;
}
