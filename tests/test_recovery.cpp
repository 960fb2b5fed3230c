// Tests of what keeps a game master's work: the recovery copy, the fingerprint of a file, the lock of a file.
// The copy's bytes, its refusal of damaged copies and the copies of programs that are gone; the fingerprint tells a
// file changed elsewhere; the lock marks a file with unsaved changes.
#include "TestFiles.h"
#include "TestNotifier.h"
#include "catalogue/Description.h"
#include "catalogue/Notify.h"
#include "files/DataFile.h"
#include "files/FileFingerprint.h"
#include "files/FileLock.h"
#include "files/RecoveryCopy.h"
#include "files/RecoveryKeeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Derives the other fields from `xp`, so a mixed-up or dropped field shows in a comparison: `xp` 5
// gives XPValue 5, GPValue -5 and Source "p. 5". The kind is cast without a check, which lets a
// test store a number such as 200.
TItemRec Item(const AnsiString& name, int kind, std::int32_t xp, const std::vector<AnsiString>& desc = {})
{
    TItemRec item;
    item.Name = name;
    item.Kind = static_cast<TItemKind>(kind);
    item.XPValue = xp;
    item.GPValue = -xp;
    item.Source = "p. " + std::to_string(xp);
    item.Desc = PackDescription(desc).Block;
    return item;
}

// The number and order of the items matter elsewhere: damagedCopies_data() looks for the text
// "items 4" in the header of a copy of this table.
TItemTable SampleTable()
{
    TItemTable table;
    table.Append(Item("Ring of Warmth", 10, 1000, {"No cold.", "", "Resists fire."}));
    table.Append(Item("Twice", 3, 5));
    table.Append(Item("Twice", 4, 6)); // a list may hold two items of one name
    table.Append(Item("Odd Kind", 200, 7, {"kept as stored"}));
    return table;
}

// A failing QVERIFY returns from this helper only. The calling test runs on after it, though it is
// already marked as failed.
void Put(const QString& path, const QByteArray& bytes)
{
    QVERIFY(WriteBytes(path, bytes));
}

// Makes a deep copy, so it may be given a temporary, such as the vector that RecoveryBytes()
// returns.
QByteArray AsBytes(std::span<const std::uint8_t> v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Only a view: `bytes` must outlive the span and stay unchanged while it is used.
std::span<const std::uint8_t> AsSpan(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// The number of a process that has ended.
qint64 DeadPid()
{
    const pid_t pid = ::fork();
    // The child leaves by _exit, which runs no exit handlers and flushes no stdio buffers. With a
    // plain exit, test output buffered before the fork could appear twice.
    if (pid == 0)
        ::_exit(0);
    // Until it is waited for, an ended child stays as a zombie and its number still counts as an
    // existing process.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// Leaves at `lockPath` the lock that a program with number `pid` would have
// left had it died holding it.
void LeaveLockOf(qint64 pid, const QString& lockPath)
{
    // Takes a real QLockFile to get contents in the right format, then swaps the process number in
    // the first line. With "4321\napp\nhost\n" and `pid` 987 it leaves "987\napp\nhost\n". The
    // other lines must stay, as QLockFile looks for the process only if the lock names this
    // machine.
    QByteArray contents;
    {
        QLockFile lock(lockPath);
        QVERIFY(lock.tryLock(0));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    // The inner block has ended and its QLockFile has let go and removed the file. What is written
    // next is therefore just a file left behind, held by nobody.
    QVERIFY(!QFile::exists(lockPath));
    const qsizetype firstLineEnd = contents.indexOf('\n');
    QVERIFY(firstLineEnd > 0);
    // `mid` starts at the newline itself, so the new number is followed by the old line end and
    // the rest.
    Put(lockPath, QByteArray::number(pid) + contents.mid(firstLineEnd));
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fingerprint_data();
    void fingerprint();

    void roundTrip();
    void snapshot_data();
    void snapshot();
    void damagedCopies_data();
    void damagedCopies();
    void copyWrittenAndRemoved();
    void newestWriteWins();
    void snapshotsTakenAgain();
    void orphansOfDeadPrograms();
    void adoptedCopy();
    void folderFromEnvironment();
    void keeperWritesAfterTheLastChange();
    void keeperWritesDuringLongWork();
    void keeperWaitsForTheCopyBeingWritten();
    void keeperOff();

    void bigCopyRestored();
    void keeperTellsOnceWhenNoCopyCanBeWritten();
    void fileLock();
    void lockBesideTheFile();
    void lockInTheStateFolderWhereTheFolderIsClosed();
    void staleFileLockTakenOver();

private:
    // Replaced by init() before each test and each data row. Destroying the old object deletes its
    // folder with all contents, so no copy or lock carries over from one run to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString Path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }
};

void TestRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRecovery::fingerprint_data()
{
    QTest::addColumn<QByteArray>("after"); // the file's bytes afterwards; "-" for a removed file, "=" left alone
    QTest::addColumn<bool>("newTime"); // else the modification time is put back
    QTest::addColumn<bool>("settled"); // read long after its last change: not hashed
    QTest::addColumn<bool>("changed");

    for (const bool settled : {false, true}) {
        const char* when = settled ? "settled" : "just written";
        QTest::addRow("%s: untouched", when) << QByteArray("=") << false << settled << false;
        // Without its bytes hashed, a touch is all the system tells.
        QTest::addRow("%s: touched, same bytes", when) << QByteArray("catalogue") << true << settled << settled;
        QTest::addRow("%s: same size, other bytes", when) << QByteArray("CATALOGUE") << true << settled << true;
        // The change time, which no program sets back, tells.
        QTest::addRow("%s: same size, other bytes, time put back", when)
            << QByteArray("CATALOGUE") << false << settled << true;
        QTest::addRow("%s: other size", when) << QByteArray("catalogue and more") << true << settled << true;
        QTest::addRow("%s: emptied", when) << QByteArray() << true << settled << true;
        QTest::addRow("%s: removed", when) << QByteArray("-") << false << settled << false;
    }
}

void TestRecovery::fingerprint()
{
    QFETCH(QByteArray, after);
    QFETCH(bool, newTime);
    QFETCH(bool, settled);
    QFETCH(bool, changed);

    const QString path = Path("list.dat");
    Put(path, "catalogue");
    if (settled)
        TFileFingerprint::SetSettleTime(0);
    const TFileFingerprint print = TFileFingerprint::Of(path);
    TFileFingerprint::SetSettleTime(TFileFingerprint::SettleNs);
    QVERIFY(print.Exists);
    QCOMPARE(print.Size, 9);
    QCOMPARE(print.Hashed, !settled);
    QVERIFY(!print.ChangedOnDisk(path));

    if (after == "-") {
        QVERIFY(QFile::remove(path));
    } else if (after != "=") {
        Put(path, after);
        // A time of its own, whatever the clock's step.
        struct timespec times[2] = {{0, UTIME_OMIT}, {std::time_t(1000000000 + (newTime ? 1 : 0)), 0}};
        if (!newTime)
            times[1] = {std::time_t(print.ModifiedNs / 1000000000), long(print.ModifiedNs % 1000000000)};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    QCOMPARE(print.ChangedOnDisk(path), changed);
    if (after == "=")
        QCOMPARE(TFileFingerprint::Of(path).Size, print.Size);

    // A file where none was is a change too.
    TFileFingerprint none = TFileFingerprint::Of(Path("missing.dat"));
    QVERIFY(!none.Exists);
    QVERIFY(!none.ChangedOnDisk(Path("missing.dat")));
    Put(Path("missing.dat"), "x");
    QVERIFY(none.ChangedOnDisk(Path("missing.dat")));
}

void TestRecovery::roundTrip()
{
    const TItemTable table = SampleTable();
    // The header is made of lines, so the newline in this path must not end its line, and the
    // percent sign must come back as it was. The 250 milliseconds would be lost if the time were
    // kept in whole seconds.
    const TRecoveryInfo info {QStringLiteral("/home/gm/lists/my hoard\n%.dat"),
                              QDateTime(QDate(2026, 12, 23), QTime(17, 5, 9, 250), Qt::UTC)};
    const std::vector<std::uint8_t> bytes = RecoveryBytes(table, info);
    // The items are a data file's bytes, after the header.
    const QByteArray items = AsBytes(SerializeDataFile(table));
    QVERIFY(AsBytes(bytes).startsWith("Hoardex recovery copy 1\n"));
    QVERIFY(AsBytes(bytes).endsWith(items));

    TItemTable read;
    // Parsing appends to the table it is given. The item already there stays at index 0, so item
    // `i` of the copy is found at `i + 1`.
    read.Append(Item("Already there", 1, 1));
    const TRecoveryRead result = ParseRecoveryCopy(bytes, read);
    QVERIFY2(result.Ok(), qPrintable(result.Damage));
    QCOMPARE(result.Info.Origin, info.Origin);
    QCOMPARE(result.Info.Time, info.Time);
    QCOMPARE(read.Count(), table.Count() + 1);
    for (int i = 0; i < table.Count(); ++i)
        QCOMPARE(read[i + 1], table[i]);

    // With the origin as it was read: the fingerprint comes back whole.
    const QString origin = Path("origin.dat");
    Put(origin, AsBytes(SerializeDataFile(table)));
    TRecoveryInfo printed = info;
    printed.OriginPrint = TFileFingerprint::Of(origin);
    QVERIFY(printed.OriginPrint.Exists);
    TItemTable again;
    const TRecoveryRead withPrint = ParseRecoveryCopy(RecoveryBytes(table, printed), again);
    QVERIFY2(withPrint.Ok(), qPrintable(withPrint.Damage));
    QCOMPARE(withPrint.Info.OriginPrint, printed.OriginPrint);
    QVERIFY(!result.Info.OriginPrint.Exists); // none written, none read

    // A new list has no file.
    TItemTable empty;
    // An empty origin is sound and so are zero items. Neither may be taken for damage.
    const TRecoveryRead unnamed = ParseRecoveryCopy(RecoveryBytes(TItemTable(), {QString(), info.Time}), empty);
    QVERIFY(unnamed.Ok());
    QVERIFY(unnamed.Info.Origin.isEmpty());
    QCOMPARE(empty.Count(), 0);

    // The time is stored in UTC but shown in local time. The two-argument `arg` fills both places
    // in one pass, so a percent sign in the path cannot be taken for a place marker.
    QCOMPARE(RestoreQuestion(info),
             QStringLiteral("Hoardex was not closed properly. The changes to %1 from %2 can be restored. Restore them?")
                 .arg(info.Origin, info.Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
}

void TestRecovery::snapshot_data()
{
    QTest::addColumn<int>("edited"); // the record the editor holds; -1 none
    QTest::addColumn<QByteArray>("source"); // as typed
    QTest::addColumn<QByteArray>("line"); // the description as typed, one line

    QTest::newRow("as the list holds it") << -1 << QByteArray() << QByteArray();
    QTest::newRow("the first record's typing") << 0 << QByteArray("typed source") << QByteArray("typed line");
    QTest::newRow("the last record's typing") << 3 << QByteArray(90, 's') << QByteArray(7, 'd');
}

void TestRecovery::snapshot()
{
    QFETCH(int, edited);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, line);

    TItemTable table = SampleTable();
    TItemTable expected = SnapshotOf(table);
    TListSnapshot snapshot(table);
    if (edited >= 0) {
        snapshot.SetSource(edited, source.toStdString());
        const std::vector<std::uint8_t> block = PackDescription({line.toStdString()}).Block;
        snapshot.SetDesc(edited, block);
        expected[edited].SetSource(source.toStdString());
        expected[edited].Desc = block;
    }
    // What the list does after the snapshot changes nothing in it.
    table[0].SetName("Renamed");
    table[1].Desc = PackDescription({"another description"}).Block;
    table.Delete(2);

    QCOMPARE(snapshot.Count(), expected.Count());
    QVERIFY(snapshot.ToTable() == expected);
    QCOMPARE(snapshot.DataFileSize(), std::uint64_t(SerializeDataFile(expected).size()));
    // The copy's bytes, made block by block, are those of the records, and
    // the check made piece by piece is the one the reader makes whole.
    const TRecoveryInfo info {QStringLiteral("a.dat"), QDateTime::currentDateTimeUtc()};
    const std::vector<std::uint8_t> bytes = RecoveryBytes(snapshot, info);
    const std::vector<std::uint8_t> items = SerializeDataFile(expected);
    QVERIFY(bytes.size() > items.size());
    QVERIFY(std::equal(items.begin(), items.end(), bytes.end() - std::ptrdiff_t(items.size())));
    TItemTable read;
    QVERIFY(ParseRecoveryCopy(bytes, read).Ok());
    QVERIFY(read == expected);
}

void TestRecovery::damagedCopies_data()
{
    const QByteArray sound
        = AsBytes(RecoveryBytes(SampleTable(), {QStringLiteral("a.dat"), QDateTime::currentDateTimeUtc()}));
    const qsizetype itemsAt = sound.indexOf("\n\n") + 2;
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a data file") << sound.mid(itemsAt);
    QTest::newRow("header only") << sound.left(itemsAt);
    QTest::newRow("cut short by one byte") << sound.chopped(1);
    QTest::newRow("one byte more") << sound + 'x';
    QByteArray flipped = sound;
    flipped[itemsAt + 5] = char(flipped[itemsAt + 5] ^ 1);
    QTest::newRow("an item byte altered") << flipped;
    QByteArray otherMagic = sound;
    otherMagic[0] = 'h';
    QTest::newRow("another kind of file") << otherMagic;
    QTest::newRow("item count wrong") << QByteArray(sound).replace("items 4\n", "items 5\n");
    QTest::newRow("time missing") << QByteArray(sound).replace("\ntime ", "\nwhen ");
    QTest::newRow("header line without value") << QByteArray(sound).replace("\norigin a.dat\n", "\norigin\n");
    const QByteArray print = "origin-file 12 34 " + QByteArray(64, 'a') + '\n';
    const auto withPrint
        = [&sound](const QByteArray& line) { return QByteArray(sound).replace("\ntime ", "\n" + line + "time "); };
    QVERIFY(withPrint(print) != sound);
    QTest::newRow("origin file: a part missing") << withPrint("origin-file 12 34 56 7 8\n");
    QTest::newRow("origin file: size not a number") << withPrint("origin-file x 34 56 7 8 -\n");
    QTest::newRow("origin file: inode not a number") << withPrint("origin-file 12 34 56 7 y -\n");
    QTest::newRow("origin file: hash not hex") << withPrint("origin-file 12 34 56 7 8 " + QByteArray(16, 'g') + '\n');
    QTest::newRow("origin file: hash too short") << withPrint("origin-file 12 34 56 7 8 " + QByteArray(14, 'a') + '\n');
}

void TestRecovery::damagedCopies()
{
    QFETCH(QByteArray, bytes);
    TItemTable table;
    table.Append(Item("Kept", 2, 2));
    const TItemTable before = SampleTable();
    const TRecoveryRead result = ParseRecoveryCopy(AsSpan(bytes), table);
    QVERIFY(!result.Ok());
    QVERIFY(!result.Damage.isEmpty());
    // Nothing of a damaged copy is taken, not even its sound items.
    QCOMPARE(table.Count(), 1);
    QCOMPARE(table[0].Name, AnsiString("Kept"));

    // The same bytes read from a file must give the same damage text as those parsed from memory,
    // and must leave the table alone again.
    const QString path = Path("x.hoardex-recovery");
    Put(path, bytes);
    const TRecoveryRead fromFile = ReadRecoveryCopy(path, table);
    QCOMPARE(fromFile.Damage, result.Damage);
    QCOMPARE(table.Count(), 1);
    QVERIFY(DamagedCopyMessage(path, result.Damage).contains(path));
}

void TestRecovery::copyWrittenAndRemoved()
{
    const QString folder = Path("state/hoardex"); // made by the first write
    const TItemTable table = SampleTable();
    const TRecoveryInfo info {QStringLiteral("list.dat"), QDateTime::currentDateTimeUtc()};
    QString path;
    {
        // The constructor settles the path but writes no copy. The path is kept outside the block,
        // as it is needed after the object is gone.
        TRecoveryCopy copy(folder);
        path = copy.Path();
        QVERIFY(path.startsWith(folder + QLatin1Char('/')));
        QVERIFY(!QFile::exists(path));
        copy.Write(SnapshotOf(table), info);
        // The write may still be running when Write() returns, so the file is looked at only after
        // Wait(). Its result tests false when the write succeeded.
        QVERIFY(!copy.Wait());
        QCOMPARE(FileBytes(path), AsBytes(RecoveryBytes(table, info)));
        // Only the copy and its lock lie there: nothing half written.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // A live program's copy is no orphan.
        QVERIFY(ClaimOrphanCopies(folder).empty());
        copy.Remove();
        QVERIFY(!QFile::exists(path));
        // Not waited for on purpose: the end of the block destroys `copy` with this write perhaps
        // still under way.
        copy.Write(SnapshotOf(table), info);
    }
    // Ending waits for the write; the copy stays for the next start.
    QVERIFY(QFile::exists(path));
    // Destroying `copy` has also given up its lock, so the file that was no orphan above can be
    // claimed now.
    std::vector<TOrphanCopy> orphans = ClaimOrphanCopies(folder);
    QCOMPARE(orphans.size(), std::size_t(1));
    QCOMPARE(orphans[0].Path(), path);
    TItemTable read;
    QVERIFY(ReadRecoveryCopy(path, read).Ok());
    QVERIFY(read == table);
}

// Fifty writes follow each other without a wait, each with one item more than the last. Reading 50
// items at the end shows that no earlier write landed after the newest one. Whether those in
// between reached the disk is left open.
void TestRecovery::newestWriteWins()
{
    TRecoveryCopy copy(Path("state"));
    TItemTable table;
    for (int i = 0; i < 50; ++i) {
        table.Append(Item("Item " + std::to_string(i), i % 17, i));
        copy.Write(SnapshotOf(table), {QString(), QDateTime::currentDateTimeUtc()});
    }
    QVERIFY(!copy.Wait());
    TItemTable read;
    QVERIFY(ReadRecoveryCopy(copy.Path(), read).Ok());
    QCOMPARE(read.Count(), 50);
}

void TestRecovery::snapshotsTakenAgain()
{
    TRecoveryCopy copy(Path("state"));
    QCOMPARE(copy.TakeSpare().Count(), 0); // none yet: an empty one
    TItemTable table = SampleTable();
    for (int round = 0; round < 5; ++round) {
        // Each snapshot goes into one the copy wrote before, emptied.
        TListSnapshot snapshot = copy.TakeSpare();
        QCOMPARE(snapshot.Count(), 0);
        snapshot.Retake(table);
        QVERIFY(snapshot.ToTable() == table);
        copy.Write(std::move(snapshot), {QString(), QDateTime::currentDateTimeUtc()});
        QVERIFY(!copy.Wait());
        TItemTable read;
        QVERIFY(ReadRecoveryCopy(copy.Path(), read).Ok());
        QVERIFY(read == table);
        table.Append(Item("Round " + std::to_string(round), 6, round));
    }
    // The written ones were kept, two at most, each empty.
    QCOMPARE(copy.TakeSpare().Count(), 0);
    QCOMPARE(copy.TakeSpare().Count(), 0);
}

void TestRecovery::orphansOfDeadPrograms()
{
    const QString folder = Path("state");
    QVERIFY(QDir().mkpath(folder));
    // Both files get these same bytes, so the order of the orphans can only come from the files
    // themselves, not from the time in the header.
    const QByteArray older = AsBytes(RecoveryBytes(SampleTable(), {QStringLiteral("old.dat"), {}}));
    const QString first = folder + QStringLiteral("/1-1.hoardex-recovery");
    const QString second = folder + QStringLiteral("/2-2.hoardex-recovery");
    Put(first, older);
    Put(second, older);
    // Sets the file's time far into the past and leaves its access time alone. The file named
    // second is thus the older one, which tells order by age from order by name. The temporary
    // array lives until the call has returned.
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(second).constData(),
                        std::array<timespec, 2> {{{0, UTIME_OMIT}, {1000000000, 0}}}.data(), 0)
            == 0);
    // The first file has a lock whose program is gone, the second has no lock. Both must count as
    // orphans.
    LeaveLockOf(DeadPid(), first + QStringLiteral(".lock"));
    // A file of another kind is no copy.
    Put(folder + QStringLiteral("/notes.txt"), "x");

    {
        std::vector<TOrphanCopy> orphans = ClaimOrphanCopies(folder);
        QCOMPARE(orphans.size(), std::size_t(2));
        QCOMPARE(orphans[0].Path(), second); // oldest first
        QCOMPARE(orphans[1].Path(), first); // its dead program's lock taken over
        // While claimed, another starting program is not offered them.
        QVERIFY(ClaimOrphanCopies(folder).empty());
        orphans[0].Delete();
        // Keep() leaves the file in place but not free at once: the claim ends with the block,
        // after which the same copy is offered again.
        orphans[1].Keep();
        QVERIFY(!QFile::exists(second));
        QVERIFY(QFile::exists(first));
    }
    std::vector<TOrphanCopy> again = ClaimOrphanCopies(folder);
    QCOMPARE(again.size(), std::size_t(1));
    QCOMPARE(again[0].Path(), first);
}

void TestRecovery::adoptedCopy()
{
    const QString folder = Path("state");
    {
        // Stands for a program that ended without removing its copy: the block's end gives up the
        // lock but leaves the file.
        TRecoveryCopy dead(folder);
        dead.Write(SampleTable(), {QStringLiteral("a.dat"), QDateTime::currentDateTimeUtc()});
        QVERIFY(!dead.Wait());
    }
    std::vector<TOrphanCopy> orphans = ClaimOrphanCopies(folder);
    QCOMPARE(orphans.size(), std::size_t(1));
    const QString path = orphans[0].Path();
    TRecoveryCopy copy(folder);
    // From here `copy` writes to the orphan's path instead of its own. The last check of this test
    // counts a single copy in the folder, so the adopted one was replaced and no second one was
    // left beside it.
    copy.Adopt(orphans[0]);
    QCOMPARE(copy.Path(), path);
    // Held by this program now: not offered to another.
    QVERIFY(ClaimOrphanCopies(folder).empty());
    TItemTable one;
    one.Append(Item("Only", 1, 1));
    copy.Write(SnapshotOf(one), {QStringLiteral("a.dat"), QDateTime::currentDateTimeUtc()});
    QVERIFY(!copy.Wait());
    TItemTable read;
    QVERIFY(ReadRecoveryCopy(path, read).Ok());
    QVERIFY(read == one);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.hoardex-recovery")}, QDir::Files).size(), 1);
}

void TestRecovery::folderFromEnvironment()
{
    // A null array means the variable was not set, which differs from set but empty. The end of
    // the test uses this to unset it or put the old value back, since the environment is shared by
    // the whole process.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(Path("xdg")));
    QCOMPARE(RecoveryFolder(), Path("xdg") + QStringLiteral("/hoardex"));
    // A relative path is not used, and the folder falls back to the one under the home directory.
    qputenv("XDG_STATE_HOME", "relative/ignored");
    QCOMPARE(RecoveryFolder(), QDir::homePath() + QStringLiteral("/.local/state/hoardex"));
    // A folder set by the program goes before the environment, which still holds a value here.
    SetRecoveryFolder(Path("mine"));
    QCOMPARE(RecoveryFolder(), Path("mine"));
    SetRecoveryFolder(QString());
    if (saved.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", saved);
}

void TestRecovery::keeperWritesAfterTheLastChange()
{
    TRecoveryKeeper keeper(Path("state"));
    // Four touches with 20 ms waits take about 80 ms, far below this delay, so no write can be due
    // when the loop ends.
    keeper.SetDelay(1000);
    int snapshots = 0;
    TItemTable list = SampleTable();
    // Counts how often the keeper asks for the items. It must do so when it writes and not at each
    // Touch(), so the count is still 0 after the burst and 1 after the write.
    keeper.SetSource({[&] {
                          ++snapshots;
                          return SnapshotOf(list);
                      },
                      [] { return QStringLiteral("typed.dat"); }});
    // A burst of changes, each sooner than the delay after the one before.
    for (int i = 0; i < 4; ++i) {
        keeper.Touch();
        QTest::qWait(20);
    }
    QVERIFY(!QFile::exists(keeper.Copy().Path()));
    QCOMPARE(snapshots, 0);
    // Runs the event loop while it waits, which the keeper's delay needs to pass. The default
    // limit of 5 seconds leaves ample room for a delay of 1 second.
    QTRY_VERIFY(QFile::exists(keeper.Copy().Path()));
    // Nothing has changed since the write, so Flush() takes no further snapshot and the count
    // stays at 1.
    QVERIFY(!keeper.Flush());
    QCOMPARE(snapshots, 1);
    TItemTable read;
    const TRecoveryRead result = ReadRecoveryCopy(keeper.Copy().Path(), read);
    QVERIFY(result.Ok());
    QCOMPARE(result.Info.Origin, QStringLiteral("typed.dat"));
    QVERIFY(read == list);

    // Another change: the copy follows it.
    list.Append(Item("Later", 1, 9));
    keeper.Touch();
    // With a change pending, Flush() writes without waiting for the delay to run out, hence the
    // second snapshot.
    QVERIFY(!keeper.Flush());
    QCOMPARE(snapshots, 2);
    TItemTable again;
    QVERIFY(ReadRecoveryCopy(keeper.Copy().Path(), again).Ok());
    QVERIFY(again == list);

    keeper.Discard();
    QVERIFY(!QFile::exists(keeper.Copy().Path()));
    QVERIFY(!keeper.Pending());
}

void TestRecovery::keeperWritesDuringLongWork()
{
    TRecoveryKeeper keeper(Path("state"));
    // Touches come about every 40 ms, so a delay of 100 ms that simply started afresh with each
    // touch would not run out. The copy can appear only because the keeper also limits the whole
    // wait.
    keeper.SetDelay(100);
    TItemTable list = SampleTable();
    // The second function, which names the origin, is left empty: the keeper must write without
    // it.
    keeper.SetSource({[&] { return SnapshotOf(list); }, {}});
    // Changes every 40 ms for more than the longest wait: a copy is written
    // while they go on.
    QElapsedTimer clock;
    clock.start();
    bool written = false;
    while (!written && clock.elapsed() < 5000) {
        keeper.Touch();
        QTest::qWait(40);
        written = QFile::exists(keeper.Copy().Path());
    }
    QVERIFY(written);
}

void TestRecovery::keeperWaitsForTheCopyBeingWritten()
{
    TRecoveryKeeper keeper(Path("state"));
    keeper.SetDelay(10);
    TItemTable list = SampleTable();
    int snapshots = 0;
    keeper.SetSource({[&] {
                          ++snapshots;
                          return SnapshotOf(list);
                      },
                      {}});
    // The first copy is held on its thread until the test lets it go.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, release = false;
    int policy = -1;
    keeper.Copy().setWriteGate([&] {
        std::unique_lock guard(mutex);
        policy = ::sched_getscheduler(0);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
    });
    // Let go whatever happens, so that a failed check does not leave the
    // copy's thread held and the keeper waiting for it.
    const auto letGo = qScopeGuard([&] {
        {
            std::lock_guard guard(mutex);
            release = true;
        }
        changed.notify_all();
    });
    keeper.Touch();
    QTRY_VERIFY([&] {
        std::lock_guard guard(mutex);
        return entered;
    }());
    // The copy's thread gives way to the window whenever it wants the processor.
    QCOMPARE(policy, SCHED_IDLE);
    QCOMPARE(snapshots, 1);

    // Changes while that copy is written: their delay ends, many times over,
    // and no snapshot is taken to wait behind the running copy.
    list.Append(Item("Typed meanwhile", 1, 9));
    keeper.Touch();
    QTest::qWait(100);
    QCOMPARE(snapshots, 1);
    QVERIFY(keeper.Pending());

    // Once the copy is written, the waiting changes are taken and written.
    {
        std::lock_guard guard(mutex);
        release = true;
    }
    changed.notify_all();
    QTRY_COMPARE(snapshots, 2);
    QVERIFY(!keeper.Flush());
    QCOMPARE(snapshots, 2);
    QVERIFY(!keeper.Pending());
    TItemTable read;
    QVERIFY(ReadRecoveryCopy(keeper.Copy().Path(), read).Ok());
    QVERIFY(read == list);
}

void TestRecovery::keeperOff()
{
    TRecoveryKeeper keeper(Path("state"));
    keeper.SetDelay(10);
    TItemTable list = SampleTable();
    keeper.SetSource({[&] { return SnapshotOf(list); }, {}});
    keeper.Touch();
    QVERIFY(!keeper.Flush());
    QVERIFY(QFile::exists(keeper.Copy().Path()));
    // Switching off also removes the copy already written. A later Touch() then leaves nothing
    // pending, and Flush() reports no failure and creates no file.
    keeper.SetEnabled(false);
    QVERIFY(!QFile::exists(keeper.Copy().Path()));
    keeper.Touch();
    QVERIFY(!keeper.Pending());
    QVERIFY(!keeper.Flush());
    QVERIFY(!QFile::exists(keeper.Copy().Path()));
}

void TestRecovery::fileLock()
{
    const QString list = Path("list.dat");
    Put(list, "x");
    // Two locks over one state folder play two programs. Both live in this process, so the holder
    // that `other` sees has this process's own number. HolderOf() gives 0 when no other lock holds
    // the file.
    TFileLock mine(Path("state"));
    TFileLock other(Path("state"));
    QCOMPARE(other.HolderOf(list), 0);
    QVERIFY(mine.Hold(list));
    QCOMPARE(mine.HolderOf(list), 0); // its own lock is no other program's
    QCOMPARE(other.HolderOf(list), QCoreApplication::applicationPid());
    // The same file by another name is the same file.
    QCOMPARE(other.HolderOf(m_dir->path() + QStringLiteral("/./list.dat")), QCoreApplication::applicationPid());
    QCOMPARE(other.HolderOf(Path("other.dat")), 0);
    QVERIFY(!other.Hold(list));
    // A refused Hold() leaves the object holding nothing, so it can try again once the holder has
    // released the file.
    QVERIFY(other.HeldPath().isEmpty());
    mine.Release();
    QCOMPARE(other.HolderOf(list), 0);
    QVERIFY(other.Hold(list));
    QVERIFY(FileInUseMessage(list, 42).startsWith(list + QStringLiteral(" is open with unsaved changes")));
}

// A list that the program can hold makes a copy far above the reader's usual
// limit: every copy the program writes, it reads back.
void TestRecovery::bigCopyRestored()
{
    TItemTable table;
    for (int i = 0; i < 1200; ++i) {
        TItemRec item = Item("Tome " + std::to_string(i), i % 17, i);
        item.Desc = TDescBlock(std::vector<std::uint8_t>(60000, 0));
        table.Append(item);
    }
    TRecoveryCopy copy(Path("state"));
    copy.Write(SnapshotOf(table), {QStringLiteral("tomes.dat"), QDateTime::currentDateTimeUtc()});
    QVERIFY(!copy.Wait());
    QVERIFY(QFileInfo(copy.Path()).size() > (qint64(64) << 20));
    TItemTable read;
    const TRecoveryRead result = ReadRecoveryCopy(copy.Path(), read);
    QVERIFY2(result.Ok(), qPrintable(result.Error.Message() + result.Damage));
    QCOMPARE(read.Count(), 1200);
    QVERIFY(read == table);
}

// When the state folder cannot be written, the user hears of it once, with
// the folder and why, and the copy is tried again later.
void TestRecovery::keeperTellsOnceWhenNoCopyCanBeWritten()
{
    Put(Path("blocked"), "a file where the folder should be");
    const QString folder = Path("blocked/state");
    RecordingNotifier notes;
    SetNotifier(&notes);
    {
        TRecoveryKeeper keeper(folder);
        keeper.SetDelay(20);
        const TItemTable list = SampleTable();
        keeper.SetSource({[&] { return SnapshotOf(list); }, [] { return QStringLiteral("typed.dat"); }});
        keeper.Touch();
        QTRY_COMPARE(notes.messages.size(), 1);
        QCOMPARE(notes.messages.front(), UnprotectedWorkMessage(folder, TIoError {5}));
        QVERIFY(notes.messages.front().contains(QDir::toNativeSeparators(folder)));
        QVERIFY(keeper.Pending()); // tried again later
        // More changes, more failures: said once.
        keeper.Touch();
        QTest::qWait(100);
        keeper.Touch();
        QTest::qWait(100);
        QCOMPARE(notes.messages.size(), 1);
        // The folder can be written again: the next try makes the copy.
        QVERIFY(QFile::remove(Path("blocked")));
        QTRY_VERIFY(QFile::exists(keeper.Copy().Path()));
        QCOMPARE(notes.messages.size(), 1);
        keeper.Discard();
    }
    SetNotifier(nullptr);
}

// Two users on one shared file each keep their own state folder; and a locks
// folder that cannot be written: the lock beside the file tells both.
void TestRecovery::lockBesideTheFile()
{
    const QString list = Path("shared.dat");
    Put(list, "x");
    Put(Path("blocked"), "a file where the folder should be");
    TFileLock mine(Path("blocked/state"));
    TFileLock theirs(Path("their-state"));
    QVERIFY(mine.Hold(list));
    QVERIFY(QFile::exists(TFileLock::BesideLockFor(list)));
    QCOMPARE(TFileLock::BesideLockFor(list), Path(".~hoardex.shared.dat.lock"));
    QCOMPARE(theirs.HolderOf(list), QCoreApplication::applicationPid());
    QVERIFY(!theirs.Hold(list));
    mine.Release();
    QVERIFY(!QFile::exists(TFileLock::BesideLockFor(list)));
    QCOMPARE(theirs.HolderOf(list), 0);
    QVERIFY(theirs.Hold(list));
    QCOMPARE(mine.HolderOf(list), QCoreApplication::applicationPid());
}

// Where the file's folder cannot be written, the lock lies in the user's own
// state folder.
void TestRecovery::lockInTheStateFolderWhereTheFolderIsClosed()
{
    const QString closed = Path("closed");
    QVERIFY(QDir().mkpath(closed));
    const QString list = closed + QStringLiteral("/list.dat");
    Put(list, "x");
    const QString state = Path("state");
    QVERIFY(QDir().mkpath(state));
    QVERIFY(::chmod(QFile::encodeName(state).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    if (::geteuid() != 0)
        QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0555) == 0);
    const int code = AsUnprivilegedUser([&] {
        TFileLock lock(state);
        if (!lock.Hold(list))
            return 1;
        if (QFile::exists(TFileLock::BesideLockFor(list)))
            return 2;
        return QFile::exists(lock.LockFileFor(list)) ? 0 : 3;
    });
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    QCOMPARE(code, 0);
}

void TestRecovery::staleFileLockTakenOver()
{
    const QString list = Path("list.dat");
    Put(list, "x");
    TFileLock mine(Path("state"));
    // The lock file is written by hand before any Hold(), so its folder has to be made here first.
    QVERIFY(QDir().mkpath(Path("state/locks")));
    LeaveLockOf(DeadPid(), mine.LockFileFor(list));
    QVERIFY(QFile::exists(mine.LockFileFor(list)));
    // The lock file exists but its process does not, so it counts as held by nobody and Hold() may
    // take it over. The check through `other` then shows this process as the new holder.
    QCOMPARE(mine.HolderOf(list), 0);
    QVERIFY(mine.Hold(list));
    TFileLock other(Path("state"));
    QCOMPARE(other.HolderOf(list), QCoreApplication::applicationPid());
}

// Creates a QCoreApplication without a GUI, which the keeper tests need for their event loop. The
// moc file is included below because a Q_OBJECT class defined in a .cpp file needs its generated
// code in the same unit.
QTEST_GUILESS_MAIN(TestRecovery)
#include "test_recovery.moc"
