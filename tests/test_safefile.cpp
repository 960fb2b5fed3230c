// Tests of where a save writes and what a reader accepts, run as a user without special rights where it matters.
// Devices and FIFOs written directly, links followed, the target's own permission and owner honoured, writing in
// place when no new file can be made, no temporary file left by a killed save; readers refusing what never ends,
// and names that are not UTF-8.
#include "TestFiles.h"
#include "catalogue/Description.h"
#include "files/DataFile.h"
#include "files/IoError.h"
#include "files/NativePath.h"
#include "files/RecoveryCopy.h"
#include "files/SafeFile.h"
#include "files/TextFile.h"
#include "output/TextOutFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The bytes are copied, so the result stays valid after the temporary vector that
// SerializeDataFile returns is gone. QByteArray also lets QCOMPARE set it against FileBytes.
QByteArray AsBytes(std::span<const std::uint8_t> v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Hidden brings in dot files, so a leftover temporary file would show. System brings in FIFOs,
// devices and links that lead nowhere, which QDir otherwise leaves out on Unix. Sorting by name
// lets the tests compare with a fixed list.
QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The content depends only on the arguments, so a test can serialize the same table again to get
// the expected bytes. With the default line length, 400 items carry over 400 * 200 = 80,000
// characters of description, more than the 64 KiB limit that the failing writes run into.
TItemTable Table(int count, std::size_t descLine = 200)
{
    TItemTable table;
    for (int i = 0; i < count; ++i) {
        TItemRec item;
        item.Name = "Item " + std::to_string(i);
        // Cycles through the values 0 to 16: item 16 gets 16 and item 17 starts again at 0.
        item.Kind = static_cast<TItemKind>(i % 17);
        item.XPValue = i;
        item.Source = "p. 1";
        item.Desc = PackDescription({AnsiString(descLine, 'd'), "", "end"}).Block;
        table.Append(item);
    }
    return table;
}

// Gives the file name as the bytes the system calls take. Where it is used as
// Native(x).constData(), the temporary lives until the end of the full expression, so the pointer
// is valid for that one call.
QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Uses lstat because stat would follow the link and report on its target. A path that does not
// exist gives false.
bool IsLink(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A folder anybody may write in, so that the unprivileged user can work there.
bool OpenToAll(const QTemporaryDir& dir)
{
    // QTemporaryDir makes its folder for the owner alone. An explicit chmod is not cut down by the
    // umask, so the mode really is 0777.
    return dir.isValid() && ::chmod(Native(dir.path()).constData(), 0777) == 0;
}

// The same number serves as user id and group id, which ownerAndGroupKept relies on when it checks
// both. The mode is set last, so it is exactly what the file has when the test goes on.
bool GiveToUser(const QString& path, mode_t mode)
{
    const QByteArray p = Native(path);
    return ::chown(p.constData(), UnprivilegedUid(), UnprivilegedUid()) == 0 && ::chmod(p.constData(), mode) == 0;
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deviceWrittenDirectly_data();
    void deviceWrittenDirectly();
    void fifoWrittenDirectly();
    void fifoWithoutReaderFails();
    void linkChainFollowed();
    void linkLoopRefused();
    void readOnlyFileRefused();
    void writableFileInLockedFolder();
    void inPlaceWriteRollsBack();
    void killedSaveLeavesNoFile_data();
    void killedSaveLeavesNoFile();
    void ownerAndGroupKept();
    void killedInPlaceWritePutBack_data();
    void killedInPlaceWritePutBack();
    void inPlaceNeedsItsCopy();
    void othersWritableFileKeepsItsOwner_data();
    void othersWritableFileKeepsItsOwner();
    void longestNames_data();
    void longestNames();
    void staleTemporaryFilesRemoved();
    void pipeClosedByItsReader();
    void namedTemporaryFile_data();
    void namedTemporaryFile();
    void readersRefuseNonRegular_data();
    void readersRefuseNonRegular();
    void readersStopAtLimit_data();
    void readersStopAtLimit();
    void limitsAboveLargestFile();
    void nonUtf8Name();
    void textOutputToFifoWithoutReader_data();
    void textOutputToFifoWithoutReader();
    void textOutputNonUtf8Name();
    void nativePathRoundTrip_data();
    void nativePathRoundTrip();

private:
    // The state folder, where a file written in place keeps its old bytes:
    // open to the unprivileged user too.
    std::unique_ptr<QTemporaryDir> m_state;
};

void TestSafeFile::init()
{
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(OpenToAll(*m_state));
    SetRecoveryFolder(m_state->path());
}

void TestSafeFile::cleanup()
{
    SetRecoveryFolder(QString());
    m_state.reset();
}

void TestSafeFile::deviceWrittenDirectly_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("minor"); // of the memory devices, major 1
    QTest::addColumn<int>("code");

    // Writing to the full device fails with "no space left", which has to come back as 101. The
    // null device swallows everything, so that save has to succeed with 0.
    QTest::newRow("full") << QStringLiteral("full") << 7 << 101;
    QTest::newRow("null") << QStringLiteral("null") << 3 << 0;
}

void TestSafeFile::deviceWrittenDirectly()
{
    QFETCH(QString, device);
    QFETCH(int, minor);
    QFETCH(int, code);
    // As root a save could replace a device, so root works on a node of its
    // own in a scratch folder (a fault must not break the system's
    // /dev/null); anyone else on the real one, which they could not replace.
    QTemporaryDir dir;
    QString path = QStringLiteral("/dev/") + device;
    if (::geteuid() == 0) {
        path = dir.filePath(device);
        QCOMPARE(::mknod(Native(path).constData(), S_IFCHR | 0666, makedev(1, static_cast<unsigned>(minor))), 0);
        // On a file system mounted without device support the node can be made but not opened, so
        // it takes an open to find out whether the test can run.
        const int fd = ::open(Native(path).constData(), O_WRONLY);
        if (fd < 0)
            QSKIP("the scratch folder's file system allows no devices");
        ::close(fd);
    }
    struct stat before
    {
    };
    if (::stat(Native(path).constData(), &before) != 0 || !S_ISCHR(before.st_mode))
        QSKIP("no such device here");
    const TIoError error = WriteDataFileFrom(Table(3), path);
    QCOMPARE(error.Code, code);
    struct stat after
    {
    };
    QCOMPARE(::stat(Native(path).constData(), &after), 0);
    QVERIFY(S_ISCHR(after.st_mode));
    // The device number shows that it is still the same device, the inode that it is the same
    // node. A new node or file renamed over the old one would have another inode.
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(after.st_ino, before.st_ino);
    // Without root the scratch folder is not used, so there is nothing in it to check.
    if (::geteuid() == 0)
        QCOMPARE(Entries(dir.path()), QStringList {device});
}

void TestSafeFile::fifoWrittenDirectly()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.dat"));
    QCOMPARE(::mkfifo(Native(fifo).constData(), 0600), 0);
    const TItemTable table = Table(40);
    const QByteArray expected = AsBytes(SerializeDataFile(table));

    // The reader holds the FIFO open before the save starts, as a consumer would.
    const int readFd = ::open(Native(fifo).constData(), O_RDONLY | O_NONBLOCK);
    // With O_NONBLOCK, opening a FIFO for reading returns at once even without a writer. A
    // blocking open would wait here forever, since the save that opens the other end starts later
    // in this same thread.
    QVERIFY(readFd >= 0);
    QByteArray got;
    std::atomic<bool> done = false;
    std::atomic<bool> saved = false;
    // The flag is cleared first, so that a read waits for data while a writer holds the FIFO open
    // instead of failing with EAGAIN. Without any writer a read returns 0 even in blocking mode.
    std::thread reader([&] {
        ::fcntl(readFd, F_SETFL, 0);
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(readFd, buf, sizeof buf);
            if (n > 0) {
                got.append(buf, n);
            } else if (n < 0 && errno == EINTR) {
                // A signal interrupted the read before any data came; nothing is lost, so it is
                // simply tried again.
                continue;
            } else if (n < 0 || saved) {
                break;
            } else {
                // No writer yet (or between its writes): the end counts only once the save returned.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        done = true;
    });
    const TIoError error = WriteDataFileFrom(table, fifo);
    saved = true;
    // The byte array is plain shared data without a lock. Joining the thread is what makes it
    // valid to read here.
    reader.join();
    ::close(readFd);
    QCOMPARE(error.Code, 0);
    QVERIFY(done);
    QCOMPARE(got, expected);
    struct stat st
    {
    };
    QCOMPARE(::lstat(Native(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("pipe.dat")});
}

// Opening a FIFO for writing normally blocks until somebody opens it for reading, so a save that
// opened it that way would hang this test rather than fail a check. The exact error code is left
// open; it just has to be an error.
void TestSafeFile::fifoWithoutReaderFails()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.dat"));
    QCOMPARE(::mkfifo(Native(fifo).constData(), 0600), 0);
    // Nobody reads: the save fails at once instead of waiting or replacing the FIFO.
    const TIoError error = WriteDataFileFrom(Table(2), fifo);
    QVERIFY(error);
    struct stat st
    {
    };
    QCOMPARE(::lstat(Native(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("pipe.dat")});
}

void TestSafeFile::linkChainFollowed()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/items.dat"));
    QVERIFY(WriteBytes(real, "old"));
    // c1 -> c2 (relative, in another folder) -> real/items.dat
    QCOMPARE(::symlink("real/items.dat", Native(dir.filePath(QStringLiteral("c2"))).constData()), 0);
    // This link holds an absolute path, while c2 holds a relative one, which counts from the
    // folder c2 lies in and not from the current folder of the process. Following the chain has to
    // handle both kinds.
    QCOMPARE(::symlink(Native(dir.filePath(QStringLiteral("c2"))).constData(),
                       Native(dir.filePath(QStringLiteral("c1"))).constData()),
             0);
    const TItemTable table = Table(3);
    QCOMPARE(WriteDataFileFrom(table, dir.filePath(QStringLiteral("c1"))).Code, 0);
    // Renaming a new file over the given name would turn c1 into a regular file and leave the real
    // one old. Both names must still be links, and the new bytes must be behind them.
    QVERIFY(IsLink(dir.filePath(QStringLiteral("c1"))));
    QVERIFY(IsLink(dir.filePath(QStringLiteral("c2"))));
    QCOMPARE(FileBytes(real), AsBytes(SerializeDataFile(table)));
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments. Both folders are listed, as a temporary file could have been
    // left in either.
    QCOMPARE(Entries(dir.path()), (QStringList {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("real")}));
    QCOMPARE(Entries(dir.filePath(QStringLiteral("real"))), QStringList {QStringLiteral("items.dat")});
}

void TestSafeFile::linkLoopRefused()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.dat"));
    const QString b = dir.filePath(QStringLiteral("b.dat"));
    QCOMPARE(::symlink("b.dat", Native(a).constData()), 0);
    QCOMPARE(::symlink("a.dat", Native(b).constData()), 0);
    const TIoError error = WriteDataFileFrom(Table(1), a);
    QVERIFY(error);
    QCOMPARE(error.Message(), QStringLiteral("Too many symbolic links, or links that lead round in a loop"));
    QVERIFY(IsLink(a));
    QVERIFY(IsLink(b));
    QCOMPARE(Entries(dir.path()), (QStringList {QStringLiteral("a.dat"), QStringLiteral("b.dat")}));
}

// The folder is open to all, so the user could put a new file over the old one despite its mode
// 0444. The refusal therefore has to come from the permission of the target itself. It runs
// without root rights because root is not held back by mode bits.
void TestSafeFile::readOnlyFileRefused()
{
    QTemporaryDir dir;
    QVERIFY(OpenToAll(dir));
    const QString path = dir.filePath(QStringLiteral("kept.dat"));
    QVERIFY(WriteBytes(path, "old items"));
    QVERIFY(GiveToUser(path, 0444));
    const int code = AsUnprivilegedUser([&path] { return WriteDataFileFrom(Table(2), path).Code; });
    QCOMPARE(code, 5); // File access denied
    QCOMPARE(FileBytes(path), QByteArray("old items"));
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("kept.dat")});
}

void TestSafeFile::writableFileInLockedFolder()
{
    // The folder is root's (or read-only for the user), the file the user's own.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(Native(dir.path()).constData(), 0755) == 0);
    const QString path = dir.filePath(QStringLiteral("mine.dat"));
    // The old content is a run of one letter that cannot pass for a data file, so any of it left
    // behind shows in the comparison below.
    QVERIFY(WriteBytes(path, QByteArray(5000, 'o')));
    QVERIFY(GiveToUser(path, 0644));
    // Without root the user owns the folder too, and mode 0755 would still let the owner create
    // files. Taking away the write bit locks the owner out as well.
    if (::geteuid() != 0)
        QVERIFY(::chmod(Native(dir.path()).constData(), 0555) == 0);
    const TItemTable table = Table(30);
    const int code = AsUnprivilegedUser([&] { return WriteDataFileFrom(table, path).Code; });
    ::chmod(Native(dir.path()).constData(), 0755);
    // The folder is unlocked before the first check because a failing QCOMPARE returns from the
    // test at once, and QTemporaryDir could not delete the file from a locked folder.
    QCOMPARE(code, 0);
    QCOMPARE(FileBytes(path), AsBytes(SerializeDataFile(table)));
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("mine.dat")});
    struct stat st
    {
    };
    QCOMPARE(::stat(Native(path).constData(), &st), 0);
    // Writing in place keeps the file itself, and with it its owner and mode.
    QCOMPARE(st.st_uid, UnprivilegedUid());
    QCOMPARE(int(st.st_mode & 07777), 0644);
}

// The locked folder forces the save to write over the existing file, so a failure part way has
// already touched the old content. Afterwards the file must hold the old bytes again, at the old
// length.
void TestSafeFile::inPlaceWriteRollsBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(Native(dir.path()).constData(), 0755) == 0);
    const QString path = dir.filePath(QStringLiteral("mine.dat"));
    const QByteArray old = AsBytes(SerializeDataFile(Table(5)));
    QVERIFY(WriteBytes(path, old));
    QVERIFY(GiveToUser(path, 0644));
    if (::geteuid() != 0)
        QVERIFY(::chmod(Native(dir.path()).constData(), 0555) == 0);
    // Far more than the size limit lets through: the write fails part way.
    const TItemTable table = Table(400);
    const int code = AsUnprivilegedUser([&] {
        // Going past the file size limit sends SIGXFSZ, which ends the process by default. Once it
        // is ignored, the write call fails with an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // 64 * 1024 = 65,536 bytes is enough for the old table of 5 items but not for 400 items.
        // Lowering the soft limit needs no special rights.
        limit.rlim_cur = 64 * 1024;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 200;
        // A code of 200 from the branch above means the limit could not be set; it differs from
        // the expected 101, so the test fails instead of passing for the wrong reason.
        return WriteDataFileFrom(table, path).Code;
    });
    ::chmod(Native(dir.path()).constData(), 0755);
    QCOMPARE(code, 101); // Disk full
    QCOMPARE(FileBytes(path), old);
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("mine.dat")});
}

void TestSafeFile::killedSaveLeavesNoFile_data()
{
    QTest::addColumn<int>("writes"); // how many blocks of the table were written before the kill

    // The blocks are 16 KiB each, so the rows stop after 0, 3,200 and 6,400 KiB. Commit is not
    // called in any of them, so even the last row must leave the old list in place.
    QTest::newRow("killed right after opening") << 0;
    QTest::newRow("killed half way") << 200;
    QTest::newRow("killed with everything written") << 400;
}

void TestSafeFile::killedSaveLeavesNoFile()
{
    QFETCH(int, writes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    const QByteArray old = AsBytes(SerializeDataFile(Table(3)));
    QVERIFY(WriteBytes(path, old));
    const std::vector<std::uint8_t> block(16 * 1024, 'x');
    // The child gets a copy of the output buffers. Emptying them before the fork keeps pending
    // test output from being printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    // The child leaves through _exit or the kill, never by returning, so no destructor runs in it.
    // Its copy of the QTemporaryDir would otherwise delete the folder under the parent. Status 1
    // means the open or a write failed, 2 that the kill had no effect.
    if (pid == 0) {
        SafeFileWriter writer(path);
        if (writer.Open())
            ::_exit(1);
        for (int i = 0; i < writes; ++i)
            if (writer.Write(block))
                ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    // SIGKILL cannot be caught, so no cleanup code of the program could run. Checking for the
    // signal rules out a child that left early with status 1 or 2, in which case the checks below
    // would prove nothing.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGKILL);
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("list.dat")});
    QCOMPARE(FileBytes(path), old);
}

// Root may write any file, and a new file made by root belongs to root. Saving over another user's
// file must therefore carry over the owner, the group and the mode 0640.
void TestSafeFile::ownerAndGroupKept()
{
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("theirs.dat"));
    QVERIFY(WriteBytes(path, "old"));
    QVERIFY(GiveToUser(path, 0640));
    const TItemTable table = Table(4);
    QCOMPARE(WriteDataFileFrom(table, path).Code, 0);
    struct stat st
    {
    };
    QCOMPARE(::stat(Native(path).constData(), &st), 0);
    QCOMPARE(st.st_uid, UnprivilegedUid());
    QCOMPARE(st.st_gid, static_cast<gid_t>(UnprivilegedUid()));
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QCOMPARE(FileBytes(path), AsBytes(SerializeDataFile(table)));
}

void TestSafeFile::killedInPlaceWritePutBack_data()
{
    QTest::addColumn<int>("writes"); // blocks of new bytes written before the kill
    QTest::addColumn<bool>("atStart"); // mended by the next start (else by the next open of the file)

    QTest::newRow("half written, next open") << 100 << false;
    QTest::newRow("half written, next start") << 100 << true;
    QTest::newRow("all written but not ended, next open") << 400 << false;
    QTest::newRow("killed before the first byte, next start") << 0 << true;
}

// A writable file in a folder the user may not write is written in place. A
// kill half way must not leave a file of new and old bytes that opens
// without a word: the old bytes come back whole.
void TestSafeFile::killedInPlaceWritePutBack()
{
    QFETCH(int, writes);
    QFETCH(bool, atStart);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(Native(dir.path()).constData(), 0755) == 0);
    const QString path = dir.filePath(QStringLiteral("mine.dat"));
    const QByteArray old = QByteArray("old items ").repeated(800000);
    QVERIFY(WriteBytes(path, old));
    QVERIFY(GiveToUser(path, 0644));
    if (::geteuid() != 0)
        QVERIFY(::chmod(Native(dir.path()).constData(), 0555) == 0);
    const int code = AsUnprivilegedUser([&] {
        SafeFileWriter writer(path);
        if (writer.Open())
            return 1;
        const std::vector<std::uint8_t> block(16 * 1024, 'n');
        for (int i = 0; i < writes; ++i)
            if (writer.Write(block))
                return 2;
        ::raise(SIGKILL);
        return 3;
    });
    ::chmod(Native(dir.path()).constData(), 0755);
    QCOMPARE(code, -1); // killed
    // The kill left the file as it was half way...
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray mixed = raw.readAll();
    raw.close();
    QCOMPARE(mixed == old, writes == 0);
    QCOMPARE(Entries(m_state->filePath(QStringLiteral("in-place"))).size(), 1);
    // ...and the next start, or the next reader of the file, puts it back.
    TFileBytes bytes;
    if (atStart)
        RepairInterruptedWrites();
    QCOMPARE(ReadWholeFile(path, bytes, MaxDataFileSize).Code, 0);
    QCOMPARE(AsBytes(bytes), old);
    QCOMPARE(FileBytes(path), old);
    QCOMPARE(Entries(m_state->filePath(QStringLiteral("in-place"))), QStringList());
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("mine.dat")});
    // A write that ends leaves no copy behind.
    const TItemTable table = Table(10);
    QCOMPARE(AsUnprivilegedUser([&] { return WriteDataFileFrom(table, path).Code; }), 0);
    QCOMPARE(FileBytes(path), AsBytes(SerializeDataFile(table)));
    QCOMPARE(Entries(m_state->filePath(QStringLiteral("in-place"))), QStringList());
}

// Without a state folder to keep the old bytes in, a file that could only be
// written in place is not written at all.
void TestSafeFile::inPlaceNeedsItsCopy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(Native(dir.path()).constData(), 0755) == 0);
    const QString path = dir.filePath(QStringLiteral("mine.dat"));
    QVERIFY(WriteBytes(path, "old items"));
    QVERIFY(GiveToUser(path, 0644));
    if (::geteuid() != 0)
        QVERIFY(::chmod(Native(dir.path()).constData(), 0555) == 0);
    QVERIFY(::chmod(Native(m_state->path()).constData(), 0555) == 0);
    const int code = AsUnprivilegedUser([&] { return WriteDataFileFrom(Table(3), path).Code; });
    ::chmod(Native(dir.path()).constData(), 0755);
    ::chmod(Native(m_state->path()).constData(), 0777);
    QCOMPARE(code, TIoError::UnprotectedCode & 0xff);
    QCOMPARE(FileBytes(path), QByteArray("old items"));
    QVERIFY(TIoError::Unprotected().Message().contains(QDir::toNativeSeparators(m_state->path())));
}

void TestSafeFile::othersWritableFileKeepsItsOwner_data()
{
    QTest::addColumn<int>("folderMode");

    QTest::newRow("folder open to all") << 0777;
    QTest::newRow("sticky folder") << 01777;
}

// Another user's file that anybody may write keeps its owner: a new file
// renamed over it would be the saver's own, and a sticky folder refuses the
// rename. It is written in place instead.
void TestSafeFile::othersWritableFileKeepsItsOwner()
{
    QFETCH(int, folderMode);
    if (::geteuid() != 0)
        QSKIP("a file of another user needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(Native(dir.path()).constData(), mode_t(folderMode)) == 0);
    const QString path = dir.filePath(QStringLiteral("shared.dat"));
    QVERIFY(WriteBytes(path, AsBytes(SerializeDataFile(Table(5)))));
    QVERIFY(::chmod(Native(path).constData(), 0666) == 0);
    const TItemTable table = Table(40);
    QCOMPARE(AsUnprivilegedUser([&] { return WriteDataFileFrom(table, path).Code; }), 0);
    struct stat st
    {
    };
    QCOMPARE(::stat(Native(path).constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(st.st_gid, gid_t(0));
    QCOMPARE(int(st.st_mode & 07777), 0666);
    QCOMPARE(FileBytes(path), AsBytes(SerializeDataFile(table)));
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("shared.dat")});
    QCOMPARE(Entries(m_state->filePath(QStringLiteral("in-place"))), QStringList());
}

void TestSafeFile::longestNames_data()
{
    QTest::addColumn<int>("length"); // of the file's name, in bytes
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("unnamed"); // the file system has unnamed files

    for (const int length : {200, 248, 251, 255})
        for (const bool exists : {false, true})
            for (const bool unnamed : {true, false})
                QTest::addRow("%d bytes, %s, %s", length, exists ? "replaced" : "new", unnamed ? "unnamed" : "named")
                    << length << exists << unnamed;
}

void TestSafeFile::longestNames()
{
    QFETCH(int, length);
    QFETCH(bool, exists);
    QFETCH(bool, unnamed);
    QTemporaryDir dir;
    // Two-byte letters: a name cut for the hidden new file may split one.
    QByteArray name = QByteArray("\xC3\xA9").repeated(length / 2 - 2) + "x.dat";
    name = name.left(length - 4) + ".dat";
    if (name.size() < length)
        name.prepend(QByteArray(length - name.size(), 'a'));
    QCOMPARE(name.size(), length);
    const QString path = PathFromNative(Native(dir.path()) + '/' + name);
    if (exists)
        QVERIFY(WriteBytes(path, "old"));
    const TItemTable table = Table(3);
    SafeFileWriter::UseUnnamedFiles(unnamed);
    const int code = WriteDataFileFrom(table, path).Code;
    SafeFileWriter::UseUnnamedFiles(true);
    QCOMPARE(code, 0);
    QCOMPARE(FileBytes(path), AsBytes(SerializeDataFile(table)));
    QCOMPARE(Entries(dir.path()).size(), 1);
}

// A hidden new file left by a save that was killed before its rename goes at
// the next save of the same file; a live save's file, a file just made, and
// those of other files stay.
void TestSafeFile::staleTemporaryFilesRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    QVERIFY(WriteBytes(path, "old"));
    const auto put = [&](const char* name, bool old) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        if (!WriteBytes(file, "a whole copy"))
            return false;
        struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
        return !old || ::utimensat(AT_FDCWD, Native(file).constData(), times, 0) == 0;
    };
    QVERIFY(put(".t.list.dat.Ab12Cd", true));
    QVERIFY(put(".t.list.dat.ZZZZZZ", true));
    QVERIFY(put(".t.list.dat.Fresh1", false));
    QVERIFY(put(".t.list.dat.Held12", true));
    QVERIFY(put(".t.list.dat.Seven77", true));
    QVERIFY(put(".t.other.dat.Ab12Cd", true));
    QVERIFY(put(".list.dat.Ab12Cd", true));
    const int held = ::open(Native(dir.filePath(QStringLiteral(".t.list.dat.Held12"))).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    QCOMPARE(WriteDataFileFrom(Table(2), path).Code, 0);
    ::close(held);
    QCOMPARE(Entries(dir.path()),
             (QStringList {QStringLiteral(".list.dat.Ab12Cd"), QStringLiteral(".t.list.dat.Fresh1"),
                           QStringLiteral(".t.list.dat.Held12"), QStringLiteral(".t.list.dat.Seven77"),
                           QStringLiteral(".t.other.dat.Ab12Cd"), QStringLiteral("list.dat")}));
}

// A save into a pipe whose reader stops early is an error with words, and
// the saving program lives on (it ignores the signal, as the program and the
// tool do from their start).
void TestSafeFile::pipeClosedByItsReader()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.dat"));
    QCOMPARE(::mkfifo(Native(fifo).constData(), 0600), 0);
    std::thread reader([&] {
        const int fd = ::open(Native(fifo).constData(), O_RDONLY);
        char bytes[10];
        if (fd >= 0) {
            (void)::read(fd, bytes, sizeof bytes);
            ::close(fd);
        }
    });
    const TItemTable table = Table(2000);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        IgnoreBrokenPipes();
        TIoError error;
        // The writer waits for no reader: it tries until the reader is there.
        for (int i = 0; i < 500; ++i) {
            error = WriteDataFileFrom(table, PathFromNative(Native(fifo)));
            if (error.Code != ENXIO)
                break;
            ::usleep(10000);
        }
        ::_exit(error.Code == EPIPE ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    reader.join();
    QVERIFY2(WIFEXITED(status), "killed by a signal");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(TIoError {EPIPE}.Message(),
             QStringLiteral("The program reading the pipe closed it before everything was written"));
}

void TestSafeFile::namedTemporaryFile_data()
{
    QTest::addColumn<bool>("fail"); // the write fails part way

    QTest::newRow("saved") << false;
    QTest::newRow("disk full") << true;
}

// Where the file system has no unnamed files: a hidden named one, renamed
// over the target when whole and removed on an error.
void TestSafeFile::namedTemporaryFile()
{
    QFETCH(bool, fail);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    const QByteArray old = AsBytes(SerializeDataFile(Table(3)));
    QVERIFY(WriteBytes(path, old));
    QVERIFY(::chmod(Native(path).constData(), 0640) == 0);
    const TItemTable table = Table(400);
    // The switch is static and so holds for the whole process. It is set back below, once the
    // writer is out of scope, so that later tests get unnamed files again.
    SafeFileWriter::UseUnnamedFiles(false);
    int code = 0;
    {
        struct sigaction ignore
        {
        }, previous {};
        ignore.sa_handler = SIG_IGN;
        rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Here the limit applies to the test process itself, so the old limit and signal action
        // are kept and put back. The signal is ignored before the limit drops and restored after
        // the limit is raised, so that no write in between can end the process.
        if (fail) {
            ::sigaction(SIGXFSZ, &ignore, &previous);
            rlimit limit = saved;
            limit.rlim_cur = 64 * 1024;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        }
        SafeFileWriter writer(path);
        QCOMPARE(writer.Open().Code, 0);
        // The hidden file is there while the save runs.
        QCOMPARE(Entries(dir.path()).size(), 2);
        // The whole table goes out in a single Write. With the limit set, 400 items do not fit
        // into 64 KiB, so that call fails and the writer is told to discard; otherwise Commit puts
        // the new file in place.
        std::vector<std::uint8_t> bytes = SerializeDataFile(table);
        code = writer.Write(bytes).Code;
        if (!code)
            code = writer.Commit().Code;
        else
            writer.Discard();
        if (fail) {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            ::sigaction(SIGXFSZ, &previous, nullptr);
        }
    }
    SafeFileWriter::UseUnnamedFiles(true);
    QCOMPARE(code, fail ? 101 : 0);
    QCOMPARE(FileBytes(path), fail ? old : AsBytes(SerializeDataFile(table)));
    // Both ways out must leave one entry: after a commit the hidden file has taken over the name,
    // after a discard it is gone.
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("list.dat")});
    struct stat st
    {
    };
    QCOMPARE(::stat(Native(path).constData(), &st), 0);
    // The mode was set to 0640 before the save, so in the saved row the new file must have taken
    // it over from the old one.
    QCOMPARE(int(st.st_mode & 07777), 0640);
}

void TestSafeFile::readersRefuseNonRegular_data()
{
    QTest::addColumn<QString>("what"); // "fifo", or a device
    QTest::addColumn<bool>("text");

    // Each kind of source comes twice, as the data reader and the text reader open files through
    // their own functions.
    QTest::newRow("a FIFO with no writer, data file") << QStringLiteral("fifo") << false;
    QTest::newRow("a FIFO with no writer, text file") << QStringLiteral("fifo") << true;
    QTest::newRow("/dev/zero, data file") << QStringLiteral("/dev/zero") << false;
    QTest::newRow("/dev/zero, text file") << QStringLiteral("/dev/zero") << true;
    QTest::newRow("/dev/urandom, data file") << QStringLiteral("/dev/urandom") << false;
    QTest::newRow("/dev/urandom, text file") << QStringLiteral("/dev/urandom") << true;
}

// A plain open of a FIFO without a writer would wait forever, and the two devices deliver bytes
// without end. The readers have to turn them down for what they are, before reading any content,
// or the test would not finish.
void TestSafeFile::readersRefuseNonRegular()
{
    QFETCH(QString, what);
    QFETCH(bool, text);
    QTemporaryDir dir;
    QString path = what;
    if (what == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(Native(path).constData(), 0600), 0);
    } else if (!QFile::exists(path)) {
        QSKIP("no such device here");
    }
    TItemTable table;
    const TIoError error = text ? ReadTextFileInto(path, table).Error : ReadDataFileInto(path, table).Error;
    QCOMPARE(error.Code, TIoError::NotRegularFileCode);
    QVERIFY(error.Message().startsWith(QStringLiteral("Not a file of items")));
    // A refused file must leave nothing in the table. The same holds one level lower:
    // ReadWholeFile is called directly below and must give the same code.
    QCOMPARE(table.Count(), 0);
    TFileBytes bytes;
    QCOMPARE(ReadWholeFile(path, bytes).Code, TIoError::NotRegularFileCode);
}

void TestSafeFile::readersStopAtLimit_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("standardInput");

    QTest::newRow("data file by name") << false << false;
    QTest::newRow("text file by name") << true << false;
    QTest::newRow("data file on standard input") << false << true;
    QTest::newRow("text file on standard input") << true << true;
}

void TestSafeFile::readersStopAtLimit()
{
    QFETCH(bool, text);
    QFETCH(bool, standardInput);
    // A file of zeros just past the largest one the format allows (sparse:
    // it takes no room on disk).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge"));
    // One byte over the limit is the smallest size that must be refused, so a check that is off by
    // one shows up here.
    const std::uint64_t size = (text ? MaxTextFileSize : MaxDataFileSize) + 1;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(static_cast<qint64>(size)));
    }
    TItemTable table;
    TIoError error;
    if (standardInput) {
        // Read through a descriptor whose size is not known up front.
        const int saved = ::dup(STDIN_FILENO);
        int pipeFds[2];
        QCOMPARE(::pipe(pipeFds), 0);
        // A pipe holds only a small amount, far less than this file, so writing it all before
        // reading would block for good. The feeder therefore runs beside the reader.
        std::thread feeder([&] {
            const int fd = ::open(Native(path).constData(), O_RDONLY);
            std::vector<char> buf(1 << 20);
            ssize_t n;
            while ((n = ::read(fd, buf.data(), buf.size())) > 0)
                if (::write(pipeFds[1], buf.data(), static_cast<std::size_t>(n)) != n)
                    break;
            ::close(fd);
            ::close(pipeFds[1]);
        });
        ::dup2(pipeFds[0], STDIN_FILENO);
        ::close(pipeFds[0]);
        // A pipe has no size to ask for, so the limit is handed over at the start and has to be
        // applied while the bytes come in.
        TFileReader in;
        in.OpenStandardInput(text ? MaxTextFileSize : MaxDataFileSize);
        error = text ? ReadTextFileInto(in, table).Error : ReadDataFileInto(in, table).Error;
        ::dup2(saved, STDIN_FILENO); // the feeder sees a closed pipe and ends
        ::close(saved);
        feeder.join();
    } else {
        error = text ? ReadTextFileInto(path, table).Error : ReadDataFileInto(path, table).Error;
    }
    QCOMPARE(error.Code, TIoError::TooLargeCode);
    QCOMPARE(error.Message(), QStringLiteral("File too large to be a file of items"));
    QCOMPARE(table.Count(), 0);
}

// The limits leave room for every file the program itself can make.
void TestSafeFile::limitsAboveLargestFile()
{
    TItemTable table;
    TItemRec item;
    item.Name = std::string(80, 'n');
    item.Source = std::string(80, 's');
    // The longest block: 65535 bytes of empty lines.
    item.Desc = TDescBlock(std::vector<std::uint8_t>(65535, 0));
    // 65,535 is the largest number that fits into 16 bits. Checking it first makes sure the block
    // was not cut, as the sums below build on this length.
    QCOMPARE(int(item.DescLen()), 65535);
    // MaxItems items with the longest block fill the limit exactly. The text sum below allows 2 *
    // 65,535 + 5 * 82 + 4 = 131,484 bytes for an item. Both start with a 64-bit factor, as a
    // 32-bit int would overflow from 16,333 such items on.
    QCOMPARE(std::uint64_t(MaxItems) * (ItemHeaderSize + item.DescLen()), MaxDataFileSize);
    // Written as a text list, each empty line costs CR LF.
    QVERIFY(std::uint64_t(MaxItems) * (2 * 65535 + 5 * (80 + 2) + 4) <= MaxTextFileSize);
}

void TestSafeFile::nonUtf8Name()
{
    QTemporaryDir dir;
    // In UTF-8 the byte E9 announces a sequence of three bytes, but a dot follows, so the name is
    // not valid UTF-8. A plain conversion to QString and back would lose the byte.
    const QByteArray raw = Native(dir.path()) + "/caf\xE9.dat";
    const QString path = PathFromNative(raw);
    const TItemTable table = Table(3);
    QCOMPARE(WriteDataFileFrom(table, path).Code, 0);
    struct stat st
    {
    };
    QCOMPARE(::stat(raw.constData(), &st), 0); // the file has exactly that name
    TItemTable back;
    const TDataReadResult result = ReadDataFileInto(path, back);
    // The file is removed by its raw name before the results are checked, so a failing check does
    // not leave it behind. The list of entries at the end can then be expected to be empty.
    QCOMPARE(::unlink(raw.constData()), 0);
    QCOMPARE(result.Error.Code, 0);
    QCOMPARE(back.Count(), 3);
    QCOMPARE(Entries(dir.path()), QStringList()); // and no other file was made
}

void TestSafeFile::textOutputToFifoWithoutReader_data()
{
    QTest::addColumn<bool>("append");
    QTest::newRow("replace") << false;
    QTest::newRow("append") << true;
}

void TestSafeFile::textOutputToFifoWithoutReader()
{
    QFETCH(bool, append);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.IND"));
    QCOMPARE(::mkfifo(Native(fifo).constData(), 0600), 0);
    // Fails at once instead of waiting for a reader that never comes.
    TTextOutFile out;
    // Replacing and appending must both report the error, and the output object must stay closed,
    // so that a caller cannot go on writing to it.
    QVERIFY(OpenTextOutput(out, fifo, append));
    QVERIFY(!out.IsOpen());
    struct stat st
    {
    };
    QCOMPARE(::lstat(Native(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

void TestSafeFile::textOutputNonUtf8Name()
{
    QTemporaryDir dir;
    const QByteArray raw = Native(dir.path()) + "/caf\xE9.IND";
    TTextOutFile out;
    QCOMPARE(OpenTextOutput(out, PathFromNative(raw), false).Code, 0);
    QCOMPARE(out.WriteLine("Notes").Code, 0);
    QCOMPARE(out.Close().Code, 0);
    // The file is opened through a system call with the raw bytes, so this check does not depend
    // on any name conversion. AutoCloseHandle passes the descriptor to QFile, which closes it.
    QFile f;
    const int fd = ::open(raw.constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QVERIFY(f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    // WriteLine was given the five letters alone and adds CR LF itself, which makes 7 bytes.
    QCOMPARE(f.readAll(), QByteArray("Notes\r\n"));
    QCOMPARE(::unlink(raw.constData()), 0);
}

void TestSafeFile::nativePathRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // what the name reads as, where it is valid UTF-8

    // A null QString in the second column marks bytes that are not valid UTF-8, for which no
    // readable form is expected.
    QTest::newRow("plain") << QByteArray("/tmp/items.dat") << QStringLiteral("/tmp/items.dat");
    QTest::newRow("UTF-8") << QByteArray("/tmp/caf\xC3\xA9.dat") << QStringLiteral("/tmp/caf\u00E9.dat");
    QTest::newRow("Windows-1252 byte") << QByteArray("/tmp/caf\xE9.dat") << QString();
    // E2 announces three bytes but just two are there, so the decoder meets the end of the name
    // inside a character.
    QTest::newRow("cut sequence at the end") << QByteArray("/tmp/x\xE2\x82") << QString();
    // C0 AF decodes to 2F, the slash, but in two bytes where one is enough, which UTF-8 forbids.
    // Read as a slash it would come back as one byte and name another path.
    QTest::newRow("overlong slash") << QByteArray("/tmp/\xC0\xAF") << QString();
    // ED B3 A9 works out to U+DCE9, a low surrogate, which UTF-8 does not allow. It must come back
    // as these three bytes and not be mixed up with a single odd byte.
    QTest::newRow("encoded surrogate") << QByteArray("/tmp/\xED\xB3\xA9") << QString();
    // The character lies beyond U+FFFF, so the QString holds it as a surrogate pair. Such a valid
    // pair must turn back into the four bytes.
    QTest::newRow("four-byte character") << QByteArray("/tmp/\xF0\x9F\x92\x8E") << QStringLiteral("/tmp/\U0001F48E");
}

void TestSafeFile::nativePathRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString path = PathFromNative(bytes);
    // This must hold for every row, valid or not: the path names the same file after going through
    // QString and back.
    QCOMPARE(NativePath(path), bytes);
    // For valid UTF-8 the name must read normally. For the rest, U+FFFD must not appear: it stands
    // in for any undecodable byte, so two different names could become the same.
    if (!shown.isNull())
        QCOMPARE(path, shown);
    else
        QVERIFY(!path.contains(QChar(0xFFFD)));
}

// Provides a main with a QCoreApplication, so the tests run without a display. The include after
// it is needed because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
