// Peak memory of a merge: a file of 50,000 items added to a list of 50,000, against opening the 100,000 at once.
//
// Each repetition starts this program afresh as a child twice (so that
// nothing of the set-up counts): once to open a full table's file as its
// list, once to open the table's first half and add the second half to it,
// as the main window's open does when adding, then undo and redo the merge.
// The counters are the peak resident memory of each in KiB, and the larger
// of the merge's two against the open's: a merge that held a copy of the
// list, or of the items it added, beside them comes well above 1.
#include "BenchItems.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ListHistory.h"
#include "files/DataFile.h"
#include "files/OpenFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* ChildOption = "--merge-child";

// A field of /proc/self/status in KiB (VmRSS, VmHWM), -1 when it is missing.
long StatusKiB(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    std::fclose(status);
    return kib;
}

// The child, `open FILE`: the file opened as the list; `merge LIST ADDED`:
// LIST opened, ADDED added to it, the merge undone and redone. Prints the
// peak resident memory after the open (or the merge) and at the end.
int RunChild(const char* mode, const char* listPath, const char* addedPath)
{
    TCatalogue catalogue;
    if (!OpenIntoList(catalogue, QFile::decodeName(listPath), TImportFormat::Data, TOpenMode::Start).Taken())
        return 1;
    if (std::strcmp(mode, "open") == 0) {
        if (catalogue.Items.Count() != MaxItems)
            return 1;
        const long peak = StatusKiB("VmHWM");
        std::printf("%ld %ld\n", peak, peak);
        return 0;
    }
    const int listed = catalogue.Items.Count();
    const TOpenResult merge
        = OpenIntoList(catalogue, QFile::decodeName(addedPath), TImportFormat::Data, TOpenMode::Add);
    if (!merge.Taken() || merge.Added != MaxItems - listed || catalogue.Items.Count() != MaxItems)
        return 1;
    const long mergePeak = StatusKiB("VmHWM");
    catalogue.History().Stack().undo();
    if (catalogue.Items.Count() != listed)
        return 1;
    catalogue.History().Stack().redo();
    if (catalogue.Items.Count() != MaxItems)
        return 1;
    std::printf("%ld %ld\n", mergePeak, StatusKiB("VmHWM"));
    return 0;
}

struct TMergeFiles
{
    fs::path Dir;
    std::string List; // the first half of a full table
    std::string Added; // the second half
    std::string Full; // the whole table
    TMergeFiles()
    {
        if (const char* dir = std::getenv("HOARDEX_BENCH_DIR"); dir && *dir)
            Dir = fs::path(dir) / "bench_merge";
        else
            Dir = fs::temp_directory_path() / ("hoardex-bench-merge-" + std::to_string(::getpid()));
        std::error_code error;
        fs::remove_all(Dir, error);
        fs::create_directories(Dir, error);
        List = (Dir / "first.dat").string();
        Added = (Dir / "second.dat").string();
        Full = (Dir / "full.dat").string();
        TItemTable first;
        BuildBenchTable(first, MaxItems);
        if (WriteDataFileFrom(first, QFile::decodeName(Full.c_str()))) {
            std::fprintf(stderr, "bench_merge: cannot write the files in %s\n", Dir.c_str());
            std::exit(1);
        }
        TItemTable second = first.TakeFrom(MaxItems / 2);
        if (WriteDataFileFrom(first, QFile::decodeName(List.c_str()))
            || WriteDataFileFrom(second, QFile::decodeName(Added.c_str()))) {
            std::fprintf(stderr, "bench_merge: cannot write the files in %s\n", Dir.c_str());
            std::exit(1);
        }
    }
    ~TMergeFiles()
    {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
};

const TMergeFiles& Files()
{
    static const TMergeFiles files;
    return files;
}

// Runs this program as a child in `mode`; false when it failed.
bool RunChildProcess(const char* mode, const std::string& list, const std::string& added, long& first, long& last)
{
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe " + ChildOption + " " + mode + " '" + list
        + "' '" + added + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        return false;
    const bool read = std::fscanf(child, "%ld %ld", &first, &last) == 2;
    return ::pclose(child) == 0 && read;
}

void BM_MergeMemory(benchmark::State& state)
{
    const TMergeFiles& files = Files();
    long open = 0, merge = 0, undo = 0, ignored = 0;
    for (auto _ : state) {
        if (!RunChildProcess("open", files.Full, files.Full, open, ignored)
            || !RunChildProcess("merge", files.List, files.Added, merge, undo)) {
            state.SkipWithError("the merge did not run");
            return;
        }
    }
    state.counters["open_peak_kib"] = static_cast<double>(open);
    state.counters["merge_peak_kib"] = static_cast<double>(merge);
    state.counters["undo_peak_kib"] = static_cast<double>(undo);
    state.counters["merge_against_open"] = static_cast<double>(std::max(merge, undo)) / static_cast<double>(open);
}
BENCHMARK(BM_MergeMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], ChildOption) == 0) {
        // The list's file is remembered in settings of the benchmark's own
        // folder, never the user's.
        const std::string settings = (fs::path(argv[3]).parent_path() / "config").string();
        ::setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
        QCoreApplication app(argc, argv);
        return RunChild(argv[2], argv[3], argv[4]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
