// Benchmarks of the exchange formats, read and written, each against plain file input/output of the same bytes.
//
// A full table of 2000 items with descriptions of about 1 KB: reading CSV and
// JSON against reading the file's bytes, and writing each format against
// writing as many bytes to the same folder with the same durability. Each
// benchmark has a baseline in the same run; scripts/bench.sh sets the ratio
// of the two against its target.
//
// The files live in $HOARDEX_BENCH_DIR when it is set, else in a new folder
// under the system's temporary directory, and are removed at the end.
#include "BenchItems.h"

#include "files/CsvFile.h"
#include "files/ItemExport.h"
#include "files/JsonFile.h"
#include "files/SafeFile.h"
#include "files/TextFile.h"

#include <benchmark/benchmark.h>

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
#include <vector>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_exchange: %s\n", what.c_str());
    std::exit(1);
}

QString PathIn(const fs::path& dir, const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString((dir / name).string()));
}

struct TExchangeFiles
{
    TItemTable Table;
    std::vector<const TItemRec*> Items;
    fs::path Dir;
    std::map<TExportFormat, std::string> Bytes; // each format's file
    QString CsvPath;
    QString JsonPath;

    TExchangeFiles()
    {
        BuildBenchTable(Table);
        if (Table.Count() != BenchItemCount())
            Fail("the table is not full");
        for (int i = 0; i < Table.Count(); ++i)
            Items.push_back(&Table[i]);
        if (const char* dir = std::getenv("HOARDEX_BENCH_DIR"); dir && *dir)
            Dir = fs::path(dir) / "bench_exchange";
        else
            Dir = fs::temp_directory_path() / ("hoardex-bench-exchange-" + std::to_string(::getpid()));
        std::error_code error;
        fs::remove_all(Dir, error);
        fs::create_directories(Dir, error);
        if (error)
            Fail("cannot make " + Dir.string());
        for (const TExportFormat format : {TExportFormat::Csv, TExportFormat::Json, TExportFormat::JsonLines,
                                           TExportFormat::Markdown, TExportFormat::TextImport}) {
            QStringList problems;
            Bytes[format] = ExportBytes(format, Items, 2, problems);
            if (!problems.isEmpty())
                Fail("the table cannot be written exactly");
        }
        CsvPath = PathIn(Dir, "items.csv");
        JsonPath = PathIn(Dir, "items.json");
        // Measure only what reads correctly: both files give back the table.
        for (const auto& [path, format] :
             {std::pair {CsvPath, TExportFormat::Csv}, std::pair {JsonPath, TExportFormat::Json}}) {
            if (WriteExportFile(path, Bytes[format]))
                Fail("cannot write " + path.toStdString());
            TItemTable back;
            const TImportResult read = ReadExchangeFileInto(
                format == TExportFormat::Csv ? TImportFormat::Csv : TImportFormat::Json, path, back);
            if (read.Error || !read.Refused.isEmpty() || !(back == Table))
                Fail(path.toStdString() + " does not read back as the table");
        }
    }
    ~TExchangeFiles()
    {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
};

TExchangeFiles& Files()
{
    static TExchangeFiles files;
    return files;
}

template<typename Read> void TimeTableRead(benchmark::State& state, const QString& path, Read read)
{
    for (auto _ : state) {
        auto table = std::make_unique<TItemTable>();
        const TImportResult result = read(path, *table);
        if (result.Error || result.Merge.Added != BenchItemCount()) {
            state.SkipWithError("the read went wrong");
            break;
        }
        benchmark::DoNotOptimize(table.get());
        benchmark::ClobberMemory();
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

// The readers' baseline: the file's bytes read into a new buffer each time.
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
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_ReadCsvFile(benchmark::State& state)
{
    TimeTableRead(state, Files().CsvPath, [](const QString& path, TItemTable& table) {
        return ReadExchangeFileInto(TImportFormat::Csv, path, table);
    });
}

void BM_ReadCsvFileBaseline(benchmark::State& state)
{
    TimeBytesRead(state, Files().CsvPath);
}

void BM_ReadJsonFile(benchmark::State& state)
{
    TimeTableRead(state, Files().JsonPath, [](const QString& path, TItemTable& table) {
        return ReadExchangeFileInto(TImportFormat::Json, path, table);
    });
}

void BM_ReadJsonFileBaseline(benchmark::State& state)
{
    TimeBytesRead(state, Files().JsonPath);
}

// The program's way: the table laid out in the format, then written safely
// (a new file beside the target, flushed with fdatasync, renamed over it).
void BM_WriteFormat(benchmark::State& state, TExportFormat format, const char* name)
{
    TExchangeFiles& files = Files();
    const QString path = PathIn(files.Dir, std::string("saved.") + name);
    for (auto _ : state) {
        QStringList problems;
        const std::string bytes = ExportBytes(format, files.Items, 2, problems);
        if (WriteExportFile(path, bytes)) {
            state.SkipWithError("the save went wrong");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.Bytes[format].size()));
}

// The baseline: the same number of bytes, already laid out, written in one
// piece to a file in the same folder and flushed with fdatasync.
void BM_WriteFormatBaseline(benchmark::State& state, TExportFormat format, const char* name)
{
    TExchangeFiles& files = Files();
    const std::string path = (files.Dir / (std::string("baseline.") + name)).string();
    const std::string& bytes = files.Bytes[format];
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            Fail("cannot create " + path);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail("cannot write " + path);
            done += static_cast<std::size_t>(n);
        }
        if (::fdatasync(fd) != 0 || ::close(fd) != 0)
            Fail("cannot flush " + path);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

} // namespace

BENCHMARK(BM_ReadCsvFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadCsvFileBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadJsonFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadJsonFileBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormat, csv, TExportFormat::Csv, "csv")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormatBaseline, csv, TExportFormat::Csv, "csv")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormat, json, TExportFormat::Json, "json")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormatBaseline, json, TExportFormat::Json, "json")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormat, jsonl, TExportFormat::JsonLines, "jsonl")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormatBaseline, jsonl, TExportFormat::JsonLines, "jsonl")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormat, md, TExportFormat::Markdown, "md")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormatBaseline, md, TExportFormat::Markdown, "md")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormat, txt, TExportFormat::TextImport, "txt")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFormatBaseline, txt, TExportFormat::TextImport, "txt")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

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
