// The recovery copy's bytes and check, reading a copy whole or refusing it, the start-up questions, orphan copies.
#include "RecoveryCopy.h"

#include "DataFile.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray Magic = QByteArrayLiteral("Hoardex recovery copy 1");
const QString CopySuffix = QStringLiteral(".hoardex-recovery");
constexpr std::uint64_t MostCopyBytes = MaxDataFileSize + (std::uint64_t(1) << 20);

QString& FolderOverride()
{
    static QString folder;
    return folder;
}

// A check of the items against damage (a cut or altered copy), not against
// intent: FNV-1a over 64-bit words, several times faster than a
// cryptographic hash, and the copy of a full list is written every few
// seconds. Fed piece by piece, it gives what it gives for the pieces joined.
class TItemsCheck
{
public:
    void Add(std::span<const std::uint8_t> bytes)
    {
        m_size += bytes.size();
        std::size_t i = 0;
        // A word begun in the last piece is finished first.
        while (m_carried > 0 && m_carried < 8 && i < bytes.size())
            m_carry[m_carried++] = bytes[i++];
        if (m_carried == 8) {
            Word(m_carry);
            m_carried = 0;
        }
        for (; i + 8 <= bytes.size(); i += 8)
            Word(bytes.data() + i);
        for (; i < bytes.size(); ++i)
            m_carry[m_carried++] = bytes[i];
    }
    QByteArray Hex() const
    {
        std::uint64_t h = m_h;
        for (std::size_t i = 0; i < m_carried; ++i)
            h = (h ^ m_carry[i]) * Prime;
        h = (h ^ m_size) * Prime;
        return QByteArray::number(qulonglong(h), 16).rightJustified(16, '0');
    }

private:
    static constexpr std::uint64_t Prime = 0x100000001b3;
    void Word(const std::uint8_t* p)
    {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        m_h = (m_h ^ word) * Prime;
    }
    std::uint64_t m_h = 0xcbf29ce484222325;
    std::uint64_t m_size = 0;
    std::uint8_t m_carry[8] = {};
    std::size_t m_carried = 0;
};

QByteArray CheckHex(std::span<const std::uint8_t> bytes)
{
    TItemsCheck check;
    check.Add(bytes);
    return check.Hex();
}

// "<size> <modification time> <change time> <device> <inode> <hash or ->",
// as RecoveryBytes writes it. A copy of an older program has "<size>
// <modification time> <SHA-256>": its origin is taken as not known.
bool ParseOriginPrint(const QByteArray& text, TFileFingerprint& print)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() == 3 && parts[2].size() == 64)
        return true;
    if (parts.size() != 6)
        return false;
    bool ok[5] = {};
    print.Size = parts[0].toLongLong(&ok[0]);
    print.ModifiedNs = parts[1].toLongLong(&ok[1]);
    print.ChangedNs = parts[2].toLongLong(&ok[2]);
    print.Device = parts[3].toULongLong(&ok[3]);
    print.Inode = parts[4].toULongLong(&ok[4]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || print.Size < 0)
        return false;
    print.Hashed = parts[5] != "-";
    if (print.Hashed) {
        bool hashOk = false;
        print.Hash = parts[5].toULongLong(&hashOk, 16);
        if (!hashOk || parts[5].size() != 16)
            return false;
    }
    print.Exists = true;
    return true;
}

std::unique_ptr<QLockFile> LockFor(const QString& copyPath)
{
    auto lock = std::make_unique<QLockFile>(copyPath + QStringLiteral(".lock"));
    // Only a dead owner makes a lock stale: a long session's lock stays good.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString RecoveryFolder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    if (QStandardPaths::isTestModeEnabled())
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/hoardex-state");
    // Qt here has no state location yet: the XDG rule, by hand.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(state))
        return state + QStringLiteral("/hoardex");
    return QDir::homePath() + QStringLiteral("/.local/state/hoardex");
}

void SetRecoveryFolder(const QString& folder)
{
    FolderOverride() = folder;
}

namespace {

// The copy's text header, for items of `byteCount` bytes whose check is `check`.
QByteArray RecoveryHeader(int itemCount, std::uint64_t byteCount, const QByteArray& check, const TRecoveryInfo& info)
{
    QByteArray header = Magic + '\n';
    header += "origin " + QUrl::toPercentEncoding(info.Origin) + '\n';
    if (info.OriginPrint.Exists)
        header += "origin-file " + QByteArray::number(qlonglong(info.OriginPrint.Size)) + ' '
            + QByteArray::number(qlonglong(info.OriginPrint.ModifiedNs)) + ' '
            + QByteArray::number(qlonglong(info.OriginPrint.ChangedNs)) + ' '
            + QByteArray::number(qulonglong(info.OriginPrint.Device)) + ' '
            + QByteArray::number(qulonglong(info.OriginPrint.Inode)) + ' '
            + (info.OriginPrint.Hashed
                   ? QByteArray::number(qulonglong(info.OriginPrint.Hash), 16).rightJustified(16, '0')
                   : QByteArray("-"))
            + '\n';
    header += "time " + info.Time.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    header += "items " + QByteArray::number(itemCount) + '\n';
    header += "bytes " + QByteArray::number(qulonglong(byteCount)) + '\n';
    header += "check " + check + "\n\n";
    return header;
}

QByteArray RecoveryHeaderOf(const TListSnapshot& snapshot, const TRecoveryInfo& info)
{
    TItemsCheck check;
    snapshot.ForEachBlock([&check](std::span<const std::uint8_t> block) {
        check.Add(block);
        return true;
    });
    return RecoveryHeader(snapshot.Count(), snapshot.DataFileSize(), check.Hex(), info);
}

std::span<const std::uint8_t> Bytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

} // namespace

std::vector<std::uint8_t> RecoveryBytes(const TListSnapshot& snapshot, const TRecoveryInfo& info)
{
    const QByteArray header = RecoveryHeaderOf(snapshot, info);
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(header.size()) + snapshot.DataFileSize());
    out.insert(out.end(), header.begin(), header.end());
    snapshot.ForEachBlock([&out](std::span<const std::uint8_t> block) {
        out.insert(out.end(), block.begin(), block.end());
        return true;
    });
    return out;
}

TRecoveryRead ParseRecoveryCopy(std::span<const std::uint8_t> bytes, TItemTable& table)
{
    TRecoveryRead read;
    const auto damaged = [&read](const char* why) {
        read.Damage = QString::fromLatin1(why);
        return read;
    };
    // The header: its lines up to the empty one.
    const char* const begin = reinterpret_cast<const char*>(bytes.data());
    const char* const end = begin + bytes.size();
    constexpr std::string_view EmptyLine = "\n\n";
    const char* const endOfHeader = std::search(begin, end, EmptyLine.begin(), EmptyLine.end());
    if (endOfHeader == end)
        return damaged("it has no header");
    const QList<QByteArray> lines = QByteArray(begin, endOfHeader - begin).split('\n');
    if (lines.value(0) != Magic)
        return damaged("it is not a recovery copy");
    QMap<QByteArray, QByteArray> fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype blank = lines[i].indexOf(' ');
        if (blank <= 0)
            return damaged("its header is damaged");
        fields.insert(lines[i].left(blank), lines[i].mid(blank + 1));
    }
    bool itemsOk = false;
    bool bytesOk = false;
    const int itemCount = fields.value("items").toInt(&itemsOk);
    const qulonglong byteCount = fields.value("bytes").toULongLong(&bytesOk);
    read.Info.Origin = QUrl::fromPercentEncoding(fields.value("origin"));
    read.Info.Time = QDateTime::fromString(QString::fromLatin1(fields.value("time")), Qt::ISODateWithMs);
    if (!itemsOk || !bytesOk || !fields.contains("origin") || !read.Info.Time.isValid()
        || fields.value("check").size() != 16)
        return damaged("its header is damaged");
    if (fields.contains("origin-file") && !ParseOriginPrint(fields.value("origin-file"), read.Info.OriginPrint))
        return damaged("its header is damaged");
    const std::span<const std::uint8_t> items = bytes.subspan(std::size_t(endOfHeader + 2 - begin));
    if (items.size() != byteCount)
        return damaged("it is cut short");
    if (CheckHex(items) != fields.value("check"))
        return damaged("its items were altered");
    TItemTable read_items;
    const TDataReadResult result = ParseDataFileKeepingDoubles(items, read_items);
    if (result.CutItem || result.LeftOut > 0 || read_items.Count() != itemCount)
        return damaged("its items are damaged");
    if (table.Count() + read_items.Count() > MaxItems)
        return damaged("it holds too many items");
    for (int i = 0; i < read_items.Count(); ++i)
        table.Append(read_items[i]);
    return read;
}

TRecoveryRead ReadRecoveryCopy(const QString& path, TItemTable& table)
{
    TRecoveryRead read;
    TFileBytes bytes;
    // Every copy this program writes can be read back: as large as the
    // largest list's data file, and its header.
    if (TIoError error = ReadWholeFile(path, bytes, MostCopyBytes)) {
        read.Error = error;
        return read;
    }
    return ParseRecoveryCopy(std::span(bytes.data(), bytes.size()), table);
}

QString RestoreQuestion(const TRecoveryInfo& info)
{
    const QString file = info.Origin.isEmpty() ? QStringLiteral("a new list") : info.Origin;
    return QStringLiteral("Hoardex was not closed properly. The changes to %1 from %2 can be restored. Restore them?")
        .arg(file, info.Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

QString KeepCopyQuestion()
{
    return QStringLiteral("Delete the recovery copy? Choose No to keep it and be asked again at the next start.");
}

QString DamagedCopyMessage(const QString& path, const QString& damage)
{
    return QStringLiteral("The recovery copy %1 cannot be restored: %2. It was kept as it is.").arg(path, damage);
}

QString UnprotectedWorkMessage(const QString& folder, const TIoError& error)
{
    return QStringLiteral("Unsaved changes are not protected against a crash: no recovery copy can be written in %1 "
                          "(%2). Hoardex will try again.")
        .arg(QDir::toNativeSeparators(folder), error.Message());
}

TOrphanCopy::TOrphanCopy(QString path, std::unique_ptr<QLockFile> lock)
    : m_path(std::move(path))
    , m_lock(std::move(lock))
{
}

TOrphanCopy::TOrphanCopy(TOrphanCopy&&) noexcept = default;
TOrphanCopy& TOrphanCopy::operator=(TOrphanCopy&&) noexcept = default;
TOrphanCopy::~TOrphanCopy() = default; // the lock's destructor lets the copy go

void TOrphanCopy::Delete()
{
    QFile::remove(m_path);
    m_lock.reset();
}

void TOrphanCopy::Keep()
{
    m_lock.reset();
}

std::vector<TOrphanCopy> ClaimOrphanCopies(const QString& folder)
{
    std::vector<TOrphanCopy> orphans;
    const QFileInfoList copies
        = QDir(folder).entryInfoList({QStringLiteral("*") + CopySuffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& copy : copies) {
        std::unique_ptr<QLockFile> lock = LockFor(copy.filePath());
        // A live program holds its copy's lock; a dead one's lock is taken over.
        if (lock->tryLock(0))
            orphans.emplace_back(copy.filePath(), std::move(lock));
    }
    return orphans;
}

TRecoveryCopy::TRecoveryCopy(QString folder)
    : m_folder(std::move(folder))
    // The process number and the time name a copy no other program uses.
    , m_path(QStringLiteral("%1/%2-%3%4")
                 .arg(m_folder)
                 .arg(::getpid())
                 .arg(QDateTime::currentMSecsSinceEpoch())
                 .arg(CopySuffix))
{
}

TRecoveryCopy::~TRecoveryCopy()
{
    if (!m_thread.joinable())
        return; // nothing was ever written
    {
        std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::unique_lock<std::mutex> TRecoveryCopy::WaitIdle()
{
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [this] { return !m_pending && !m_busy; });
    return guard;
}

void TRecoveryCopy::Adopt(TOrphanCopy& orphan)
{
    const auto guard = WaitIdle();
    if (m_path != orphan.m_path)
        QFile::remove(m_path);
    m_path = orphan.m_path;
    m_lock = std::move(orphan.m_lock);
    orphan.m_path.clear();
}

TItemTable SnapshotOf(const TItemTable& table)
{
    TItemTable copy;
    for (int i = 0; i < table.Count(); ++i)
        copy.Append(table[i]);
    return copy;
}

void TRecoveryCopy::Write(TListSnapshot snapshot, TRecoveryInfo info)
{
    {
        std::lock_guard guard(m_mutex);
        // A waiting snapshot that was never written is let go on the writing
        // thread too: a full list's takes a few milliseconds to release.
        if (std::optional<TPending> replaced
            = std::exchange(m_pending, TPending {std::move(snapshot), std::move(info)}))
            m_retired.push_back(std::move(replaced->Table));
    }
    // The writing thread starts with the first copy: a list that never holds
    // unsaved changes never needs it.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_changed.notify_all();
}

TListSnapshot TRecoveryCopy::TakeSpare()
{
    std::lock_guard guard(m_mutex);
    if (m_spares.empty())
        return {};
    TListSnapshot spare = std::move(m_spares.back());
    m_spares.pop_back();
    return spare;
}

bool TRecoveryCopy::Busy()
{
    std::lock_guard guard(m_mutex);
    return m_pending || m_busy;
}

TIoError TRecoveryCopy::Wait()
{
    const auto guard = WaitIdle();
    return m_lastError;
}

void TRecoveryCopy::Remove()
{
    const auto guard = WaitIdle();
    QFile::remove(m_path);
}

void TRecoveryCopy::Run()
{
    // Background work: whenever the window wants the processor, it comes
    // first, and the copy goes on in the time it leaves. The system's idle
    // class says so: a waking window takes the processor from this thread at
    // once, and while the window is busy this thread gets next to none of it.
    // A thread that is only niced still runs its full time slices beside a
    // busy window on the same processor, a few milliseconds each, and a key
    // waits for them. Where the idle class is refused, niced it is.
    const sched_param idle {};
    if (::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle) != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    std::unique_lock guard(m_mutex);
    for (;;) {
        m_changed.wait(guard, [this] { return m_stop || m_pending; });
        std::vector<TListSnapshot> retired = std::exchange(m_retired, {});
        if (!m_pending)
            return; // stopping with nothing queued
        std::optional<TPending> pending = std::exchange(m_pending, std::nullopt);
        m_busy = true;
        guard.unlock();
        if (m_writeGate)
            m_writeGate();
        const TIoError error = WriteNow(*pending);
        // Emptied here, off the window's thread, and kept for the next
        // snapshots to take without fresh memory: a snapshot taken into
        // fresh memory while this thread writes waits on its page faults.
        retired.push_back(std::move(pending->Table));
        pending.reset();
        for (TListSnapshot& snapshot : retired)
            snapshot.Clear();
        guard.lock();
        for (TListSnapshot& snapshot : retired)
            if (m_spares.size() < 2)
                m_spares.push_back(std::move(snapshot));
        m_busy = false;
        m_lastError = error;
        if (m_resultHook)
            m_resultHook(error);
        m_changed.notify_all();
    }
}

// On the writing thread, with the mutex free: the callers that change the
// path or the lock (Adopt, Remove) wait until no write is running or queued.
TIoError TRecoveryCopy::WriteNow(const TPending& pending)
{
    if (!m_lock) {
        if (!QDir().mkpath(m_folder))
            return TIoError::FromErrno(EACCES, m_folder);
        m_lock = LockFor(m_path);
        m_lock->tryLock(0);
    }
    SafeFileWriter writer(m_path);
    if (TIoError error = writer.Open())
        return error;
    // Two passes over the snapshot, the check first: the copy's bytes are
    // never all in memory at once, beside the list.
    if (TIoError error = writer.Write(Bytes(RecoveryHeaderOf(pending.Table, pending.Info))))
        return error;
    TIoError error;
    pending.Table.ForEachBlock([&writer, &error](std::span<const std::uint8_t> block) {
        error = writer.Write(block);
        return !error;
    });
    if (error)
        return error;
    return writer.Commit();
}
