// The benchmarks' full table of items, the same on every run, and its text import bytes.
#pragma once

#include "catalogue/ItemTable.h"

#include <cstdint>
#include <vector>

// How many items the benchmarks' table holds: HOARDEX_BENCH_ITEMS when it is
// set (1..MaxItems), else a full list (MaxItems), so that one benchmark can
// be run at several sizes to see how it grows.
int BenchItemCount();

// Builds a table of BenchItemCount() items (or `count`) of varied, unique
// names, every kind, and descriptions of about 1 KB in paragraphs. The same
// items on every run: a smaller table is the larger one's beginning.
void BuildBenchTable(TItemTable& table);
// The same items, the first `count` of them (at most MaxItems).
void BuildBenchTable(TItemTable& table, int count);

// The table's items as a text import file (CR LF line ends), field by field in
// the order the import reads them. The items must be expressible in that
// format, as BuildBenchTable's are: non-empty names, no line ends, and empty
// description lines only one at a time and never last.
std::vector<std::uint8_t> TextImportBytes(const TItemTable& table);
