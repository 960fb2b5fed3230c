// Benchmarks of the data file and the text import, each against plain file input/output of the same bytes.
//
// A full table of 2000 items with descriptions of about 1 KB. Each benchmark
// has a baseline in the same run; scripts/bench.sh sets the ratio of the two
// against its target.
//
// The files live in $HOARDEX_BENCH_DIR when it is set, else in a new folder
// under the system's temporary directory, and are removed at the end.
#include "BenchItems.h"

#include "files/DataFile.h"
#include "files/FileFingerprint.h"
#include "files/RecoveryCopy.h"
#include "files/SafeFile.h"
#include "files/TextFile.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct TBenchFiles
{
    TItemTable Table;
    TItemTable FromFile; // the table as a read of its data file leaves it
    fs::path Dir;
    QString DataPath; // the table as a data file
    QString TextPath; // the table as a text import file
    QString WritePath; // where the program's writer saves
    QString BaselineWritePath; // where the baseline writes the same bytes
    std::vector<std::uint8_t> DataBytes;

    TBenchFiles();
    ~TBenchFiles()
    {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
};

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_files: %s\n", what.c_str());
    std::exit(1);
}

QString PathIn(const fs::path& dir, const char* name)
{
    return QFile::decodeName(QByteArray::fromStdString((dir / name).string()));
}

// Writes the bytes in one piece and flushes them to disk.
void WriteAndFlush(const QString& path, std::span<const std::uint8_t> bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create " + path.toStdString());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail("cannot write " + path.toStdString());
        done += static_cast<std::size_t>(n);
    }
    if (::fdatasync(fd) != 0)
        Fail("cannot flush " + path.toStdString());
    if (::close(fd) != 0)
        Fail("cannot close " + path.toStdString());
}

TBenchFiles::TBenchFiles()
{
    BuildBenchTable(Table);
    if (Table.Count() != BenchItemCount())
        Fail("the table is not full");

    if (const char* dir = std::getenv("HOARDEX_BENCH_DIR"); dir && *dir) {
        Dir = fs::path(dir) / "bench_files";
    } else {
        Dir = fs::temp_directory_path() / ("hoardex-bench-" + std::to_string(::getpid()));
    }
    std::error_code error;
    fs::remove_all(Dir, error);
    fs::create_directories(Dir, error);
    if (error)
        Fail("cannot make " + Dir.string());
    DataPath = PathIn(Dir, "items.dat");
    TextPath = PathIn(Dir, "items.txt");
    WritePath = PathIn(Dir, "saved.dat");
    BaselineWritePath = PathIn(Dir, "baseline.dat");

    // Measure only what reads and writes correctly: both files must give
    // back exactly the table they were made from.
    if (WriteDataFileFrom(Table, DataPath))
        Fail("cannot write the data file");
    DataBytes = SerializeDataFile(Table);
    TItemTable fromData;
    const TDataReadResult dataRead = ReadDataFileInto(DataPath, fromData);
    if (dataRead.Error || dataRead.Doubles || dataRead.CutItem || !(fromData == Table))
        Fail("the data file does not read back as the table");
    FromFile.Swap(fromData);

    // Both files are written alike, through the program's buffered writer:
    // how a file was written changes how fast the system hands it back (one
    // written in a single piece reads faster from the page cache), and the two
    // readers and their baselines should start from the same kind of file.
    SafeFileWriter text(TextPath);
    if (text.Open() || text.Write(TextImportBytes(Table)) || text.Commit())
        Fail("cannot write the text file");
    TItemTable fromText;
    const TTextReadResult textRead = ReadTextFileInto(TextPath, fromText);
    if (textRead.Error || textRead.NumberErrorLine != 0 || textRead.CutDescriptions != 0 || !(fromText == Table))
        Fail("the text file does not read back as the table");
}

TBenchFiles& Files()
{
    static TBenchFiles files;
    return files;
}

std::int64_t FileSize(const QString& path)
{
    return QFile(path).size();
}

// Only the read is timed; releasing the table it filled is not.
template<typename Read> void TimeTableRead(benchmark::State& state, const QString& path, Read read)
{
    for (auto _ : state) {
        auto table = std::make_unique<TItemTable>();
        if (!read(path, *table)) {
            state.SkipWithError("the read went wrong");
            break;
        }
        benchmark::DoNotOptimize(table.get());
        benchmark::ClobberMemory();
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

// The baseline of the readers: the file's bytes read into memory, into a new
// buffer each time.
void TimeBytesRead(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        TFileBytes bytes;
        if (ReadWholeFile(path, bytes, MaxTextFileSize)) {
            state.SkipWithError("the read went wrong");
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void BM_ReadDataFile(benchmark::State& state)
{
    TimeTableRead(state, Files().DataPath, [](const QString& path, TItemTable& table) {
        const TDataReadResult result = ReadDataFileInto(path, table);
        return !result.Error && result.Added == BenchItemCount();
    });
}

void BM_ReadDataFileBaseline(benchmark::State& state)
{
    TimeBytesRead(state, Files().DataPath);
}

void BM_WriteDataFile(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    for (auto _ : state) {
        if (WriteDataFileFrom(files.Table, files.WritePath)) {
            state.SkipWithError("the save went wrong");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.DataBytes.size()));
}

// The program's writer fills a new file beside the target, flushes it to disk
// with fdatasync and renames it over the target. The baseline writes the same
// bytes, already laid out, to a file in the same directory with the same
// durability: one write and an fdatasync (replacing the file's contents each
// time, as the rename replaces the target).
void BM_WriteDataFileBaseline(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    for (auto _ : state)
        WriteAndFlush(files.BaselineWritePath, files.DataBytes);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.DataBytes.size()));
}

// The recovery copy of the full table, from the snapshot the window takes to
// the copy safely on disk: the snapshot on the calling thread, the bytes
// (header, items, their hash) and the safe write on the copy's own thread.
// Measured against the program's data file writer, which saves the same items.
void BM_WriteRecoveryCopy(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    TRecoveryCopy copy(PathIn(files.Dir, "state"));
    const TRecoveryInfo info {files.WritePath, QDateTime::currentDateTimeUtc()};
    for (auto _ : state) {
        copy.Write(SnapshotOf(files.Table), info);
        if (copy.Wait()) {
            state.SkipWithError("the recovery copy went wrong");
            break;
        }
    }
    copy.Remove();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.DataBytes.size()));
}

// What the window itself spends on a recovery copy: the snapshot only, of
// the list as opened from its file (whose descriptions lie in a few large
// chunks, as a read leaves them).
void BM_RecoverySnapshot(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    // Taken into the room of the last one, as the program does once a first
    // copy was written; emptied on the copy's own thread there, untimed here.
    TListSnapshot snapshot(files.FromFile);
    for (auto _ : state) {
        state.PauseTiming();
        snapshot.Clear();
        state.ResumeTiming();
        snapshot.Retake(files.FromFile);
        benchmark::DoNotOptimize(&snapshot);
    }
}

void BM_ReadTextFile(benchmark::State& state)
{
    TimeTableRead(state, Files().TextPath, [](const QString& path, TItemTable& table) {
        const TTextReadResult result = ReadTextFileInto(path, table);
        return !result.Error && result.Added == BenchItemCount();
    });
}

void BM_ReadTextFileBaseline(benchmark::State& state)
{
    TimeBytesRead(state, Files().TextPath);
}

} // namespace

// The changed-elsewhere guard, at every open, merge and save: a file's
// fingerprint taken and compared with the file, for files of 2 MB (a list of
// 2,000 items), 57 MB and 120 MB (100,000 items). A file changed long before
// is told by what the system keeps of it; one changed within the file
// system's clock step just before has its bytes hashed. Both against reading
// the file's bytes into memory, as every open does anyway.
const QString& GuardFile(int megabytes)
{
    static std::map<int, QString> files;
    QString& path = files[megabytes];
    if (path.isEmpty()) {
        path = PathIn(Files().Dir, ("guard-" + std::to_string(megabytes) + ".dat").c_str());
        std::vector<std::uint8_t> bytes(std::size_t(megabytes) << 20);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        WriteAndFlush(path, bytes);
    }
    return path;
}

void BM_FileGuard(benchmark::State& state)
{
    const QString& path = GuardFile(static_cast<int>(state.range(0)));
    const bool settled = state.range(1) != 0;
    TFileFingerprint::SetSettleTime(settled ? 0 : std::int64_t(1) << 62);
    for (auto _ : state) {
        const TFileFingerprint print = TFileFingerprint::Of(path);
        if (!print.Exists || print.Hashed == settled || print.ChangedOnDisk(path)) {
            state.SkipWithError("the fingerprint went wrong");
            break;
        }
        benchmark::DoNotOptimize(print);
    }
    TFileFingerprint::SetSettleTime(TFileFingerprint::SettleNs);
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

// What the guard cost before: a SHA-256 of the whole file, once per open.
void BM_FileGuardSha256(benchmark::State& state)
{
    const QString& path = GuardFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
            state.SkipWithError("the hash went wrong");
            break;
        }
        benchmark::DoNotOptimize(hash.result());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void BM_FileGuardBaseline(benchmark::State& state)
{
    const QString& path = GuardFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TFileBytes bytes;
        if (ReadWholeFile(path, bytes, std::uint64_t(1) << 40)) {
            state.SkipWithError("the read went wrong");
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

BENCHMARK(BM_FileGuard)
    ->ArgsProduct({{2, 57, 120}, {1, 0}})
    ->ArgNames({"MB", "settled"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_FileGuardSha256)->Arg(2)->Arg(57)->Arg(120)->ArgName("MB")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FileGuardBaseline)->Arg(2)->Arg(57)->Arg(120)->ArgName("MB")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadDataFileBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WriteDataFileBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WriteRecoveryCopy)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RecoverySnapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The same of a list whose every description was typed: a block each.
void BM_RecoverySnapshotTyped(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    TListSnapshot snapshot(files.Table);
    for (auto _ : state) {
        state.PauseTiming();
        snapshot.Clear();
        state.ResumeTiming();
        snapshot.Retake(files.Table);
        benchmark::DoNotOptimize(&snapshot);
    }
}
BENCHMARK(BM_RecoverySnapshotTyped)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The first snapshot, into fresh memory.
void BM_RecoverySnapshotFirst(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    for (auto _ : state) {
        auto snapshot = std::make_unique<TListSnapshot>(files.FromFile);
        benchmark::DoNotOptimize(snapshot.get());
        state.PauseTiming();
        snapshot.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecoverySnapshotFirst)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadTextFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadTextFileBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Files(); // make and check the files before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
