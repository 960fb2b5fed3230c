// Benchmarks of hoardex-tool: dump of a full data file, against writing as many bytes, already laid out, to a file;
// and the whole tool started for --help, against a program that links Qt Core and prints a line.
//
// The data file holds 2000 items with descriptions of about 1 KB; the
// baseline in the same run writes its bytes into a file in the same folder. Each
// round replaces the file of the last, as a shell's `>` does, and so pays for
// the system writing out the file it replaces, on both sides.
// scripts/bench.sh sets the ratio of the two against its target.
//
// The files live in $HOARDEX_BENCH_DIR when it is set, else in a new folder
// under the system's temporary directory, and are removed at the end.
#include "BenchItems.h"

#include "ToolCommands.h"
#include "files/DataFile.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_tool: %s\n", what.c_str());
    std::exit(1);
}

struct TBenchDump
{
    fs::path Dir;
    std::string DataPath;
    std::string DumpPath; // where the dump writes
    std::string BaselinePath; // where the baseline writes
    std::vector<char> Output; // what the dump writes

    TBenchDump();
    ~TBenchDump()
    {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
};

// Runs the dump into `path`; false when it did not end well.
bool Dump(const TBenchDump& bench, const std::string& path)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    const int code = RunToolCommand({"dump", bench.DataPath}, out, stderr);
    return std::fclose(out) == 0 && code == 0;
}

std::vector<char> ReadAll(const std::string& path)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly))
        Fail("cannot read " + path);
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

TBenchDump::TBenchDump()
{
    if (const char* dir = std::getenv("HOARDEX_BENCH_DIR"); dir && *dir) {
        Dir = fs::path(dir) / "bench_tool";
    } else {
        Dir = fs::temp_directory_path() / ("hoardex-bench-tool-" + std::to_string(::getpid()));
    }
    std::error_code error;
    fs::remove_all(Dir, error);
    fs::create_directories(Dir, error);
    if (error)
        Fail("cannot make " + Dir.string());
    DataPath = (Dir / "items.dat").string();
    DumpPath = (Dir / "dump.jsonl").string();
    BaselinePath = (Dir / "baseline.jsonl").string();

    TItemTable table;
    BuildBenchTable(table);
    if (table.Count() != BenchItemCount())
        Fail("the table is not full");
    if (WriteDataFileFrom(table, QFile::decodeName(QByteArray::fromStdString(DataPath))))
        Fail("cannot write the data file");
    if (!Dump(*this, DumpPath))
        Fail("the dump went wrong");
    Output = ReadAll(DumpPath);
    // One line per item.
    if (std::count(Output.begin(), Output.end(), '\n') != BenchItemCount())
        Fail("the dump does not hold one line per item");
}

TBenchDump& Bench()
{
    static TBenchDump bench;
    return bench;
}

void BM_Dump(benchmark::State& state)
{
    const TBenchDump& bench = Bench();
    for (auto _ : state) {
        if (!Dump(bench, bench.DumpPath)) {
            state.SkipWithError("the dump went wrong");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bench.Output.size()));
}

// The same number of bytes through the same kind of stream, in one piece.
void BM_DumpBaseline(benchmark::State& state)
{
    const TBenchDump& bench = Bench();
    for (auto _ : state) {
        std::FILE* out = std::fopen(bench.BaselinePath.c_str(), "w");
        const bool written
            = out != nullptr && std::fwrite(bench.Output.data(), 1, bench.Output.size(), out) == bench.Output.size();
        if (out == nullptr || std::fclose(out) != 0 || !written) {
            state.SkipWithError("the write went wrong");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bench.Output.size()));
}

// The folder of this program, where the build puts the tool and the baseline.
fs::path ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Starts `program` with `args`, its output thrown away, and waits for it:
// the whole process, from exec to exit. False when it did not end well.
bool RunProgram(const fs::path& program, const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words {program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TimeProgram(benchmark::State& state, const fs::path& program, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunProgram(program, args)) {
            state.SkipWithError(("could not run " + program.string()).c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_ToolHelp(benchmark::State& state)
{
    TimeProgram(state, ProgramFolder() / "hoardex-tool", {"--help"});
}

void BM_CoreHelloBaseline(benchmark::State& state)
{
    TimeProgram(state, ProgramFolder() / "bench_core_hello", {});
}

} // namespace

BENCHMARK(BM_Dump)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DumpBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ToolHelp)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_CoreHelloBaseline)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench(); // make and check the files before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
