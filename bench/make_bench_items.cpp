// Writes the benchmarks' items as a data file: hoardex-bench-items [COUNT] FILE (COUNT 1..100000, a full list unless
// told), about 1.2 KB an item, the same items on every run.
#include "BenchItems.h"

#include "files/DataFile.h"
#include "files/NativePath.h"

#include <QCoreApplication>

#include <charconv>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = MaxItems;
    if (argc == 3) {
        const std::string_view text(argv[1]);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        if (error != std::errc() || end != text.data() + text.size() || count < 1 || count > MaxItems) {
            std::fprintf(stderr, "hoardex-bench-items: COUNT takes 1..%d, not '%s'\n", MaxItems, argv[1]);
            return 2;
        }
    } else if (argc != 2) {
        std::fprintf(stderr, "usage: hoardex-bench-items [COUNT] FILE\n");
        return 2;
    }
    TItemTable table;
    BuildBenchTable(table, count);
    if (const TIoError error = WriteDataFileFrom(table, PathFromNative(argv[argc - 1]))) {
        std::fprintf(stderr, "hoardex-bench-items: %s: %s\n", argv[argc - 1], error.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}
