// The input/output errors' messages and the mapping of system error numbers to the program's codes.
#include "IoError.h"

#include "RecoveryCopy.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

// Gives input/output errors one set of codes and puts them into words. FromErrno turns a system
// error number into a TIoError, folding the common ones into the program's codes and passing
// others through; Message then chooses the text by that code, and FileErrorText adds the file's
// name for the box. Both kinds of number share the one Code field, so FromErrno must keep them
// apart before Message sees them.
QString TIoError::Message() const
{
    switch (Code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    case 15:
        return QStringLiteral("Invalid drive");
    case 101:
        return QStringLiteral("Disk full");
    case NotRegularFileCode:
        return QStringLiteral("Not a file of items (a device, a pipe or a socket)");
    case TooLargeCode:
        return QStringLiteral("File too large to be a file of items");
    case UnprotectedCode:
        return QStringLiteral("File can only be written in place, and no copy of it can be kept meanwhile: the state "
                              "folder %1 cannot be written")
            .arg(QDir::toNativeSeparators(RecoveryFolder()));
    // The system's errors that users meet, in words.
    case ENXIO:
        // The cases from here on are system numbers that FromErrno passes through unchanged. A new
        // one must differ in value from every other case: on Linux, for example, EWOULDBLOCK
        // equals EAGAIN and would not compile beside it.
        return QStringLiteral("No program reads the pipe, or the device is not there");
    case EPIPE:
        return QStringLiteral("The program reading the pipe closed it before everything was written");
    case ELOOP:
        return QStringLiteral("Too many symbolic links, or links that lead round in a loop");
    case EBUSY:
        return QStringLiteral("File busy: another program is writing it");
    case EAGAIN:
        return QStringLiteral("File busy: try again");
    case ENODEV:
        return QStringLiteral("No such device");
    case ENOMEM:
        return QStringLiteral("Out of memory");
    case ESTALE:
        return QStringLiteral("The network file is no longer there");
    case ETIMEDOUT:
        return QStringLiteral("The network did not answer in time");
    case EOPNOTSUPP:
        return QStringLiteral("The file system cannot do this");
    default:
        // Code 100, which FromErrno gives for EIO, is worded here as "I/O error 100".
        return QStringLiteral("I/O error %1").arg(Code);
    }
}

QString FileErrorText(const QString& message, const QString& fileName)
{
    QString text = message + QLatin1Char('.');
    // A relative name is completed from the current folder, so the user sees which file was meant.
    // Without a name the text is the message alone.
    if (!fileName.isEmpty())
        text += QLatin1Char('\n') + QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    return text;
}

TIoError TIoError::FromErrno(int err, const QString& path)
{
    switch (err) {
    case 0:
        return {};
    case ENOENT: {
        if (path.isEmpty())
            return {2};
        // The system reports a missing file and a missing folder alike, so the folder is looked
        // up: if it exists the code is 2, otherwise 3. An empty path has no folder to ask about
        // and counts as 2.
        const QFileInfo info(path);
        return {info.absoluteDir().exists() ? 2 : 3};
    }
    case ENOTDIR:
    case ENAMETOOLONG:
        return {3};
    case EMFILE:
    case ENFILE:
        return {4};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return {5};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {101};
    case EIO:
        return {100};
    default:
        // A system number that happens to equal one of the program's own
        // codes must not pass for that code ("Too many open files" for EINTR).
        switch (err) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 15:
        case 101:
            return {100};
        default:
            return {err};
        }
    }
}
