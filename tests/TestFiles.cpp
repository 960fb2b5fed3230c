// The fixtures' folder, reading and writing whole files, and a child process run as an unprivileged user.
#include "TestFiles.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Gives tests their fixture paths, whole-file reads and writes, and a forked child that runs work
// without root's rights and reports back through its exit code.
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

unsigned UnprivilegedUid()
{
    return ::geteuid() == 0 ? 65534u : static_cast<unsigned>(::geteuid());
}

int AsUnprivilegedUser(const std::function<int()>& work)
{
    // Output still buffered at the fork would be copied into the child and written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (::geteuid() == 0) {
            // Groups and group id go first: after setuid the process no longer has the right to
            // change them.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(125);
        }
        const int result = work();
        // _exit does not flush stdio, so the child's output is flushed by hand. Only the low eight
        // bits come back: -1 arrives as 255.
        std::fflush(nullptr);
        ::_exit(result & 0xff);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
