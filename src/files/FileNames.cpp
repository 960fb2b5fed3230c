// The proposed data file name and the failed save's text, with where to save instead.
#include "FileNames.h"

#include "IoError.h"

#include "NativePath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString ProposeDataFileName(const QString& currentFileName)
{
    const qsizetype slash = currentFileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = currentFileName.indexOf(QLatin1Char('.'), slash + 1);
    QString result
        = dot < 0 ? currentFileName + QStringLiteral(".dat") : currentFileName.left(dot + 1) + QStringLiteral("dat");
    return result;
}

QString OutputFolder(const QString& listFile)
{
    if (!listFile.isEmpty())
        return QFileInfo(listFile).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

TIoError WhyNotWritable(const QString& path)
{
    const QByteArray name = NativePath(path);
    struct stat st
    {
    };
    const bool existed = ::lstat(name.constData(), &st) == 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return TIoError::FromErrno(errno, path);
    ::close(fd);
    if (!existed)
        ::unlink(name.constData());
    return {};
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
