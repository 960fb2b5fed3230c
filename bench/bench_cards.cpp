// Benchmark of the cards of a full table written as a PDF file, against drawing the same descriptions' stored lines
// as plain text on PDF pages, with no fitting, pictures or cut marks.
//
// The cards of 2000 items of the benchmarks' table (descriptions of about 1 KB
// in paragraphs: each steps down in size to fit its card, some go on over two). Both sides write a
// file in $HOARDEX_BENCH_DIR (else a new folder under the system's temporary
// directory) through the same PDF writer, with the card typeface. The cards'
// time per card is reported as the counter seconds_per_card.
// scripts/bench.sh sets the ratio of the two against its target.
#include "BenchItems.h"

#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "output/CardPainting.h"
#include "output/ItemText.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int CardItems = 2000;

struct TFixture
{
    TItemTable table;
    std::vector<const TItemRec*> items;
    std::unique_ptr<QTemporaryDir> temporary;
    QString dir;

    TFixture()
    {
        BuildBenchTable(table);
        for (int i = 0; i < std::min(table.Count(), CardItems); ++i)
            items.push_back(&table[i]);
        dir = qEnvironmentVariable("HOARDEX_BENCH_DIR");
        if (dir.isEmpty()) {
            temporary = std::make_unique<QTemporaryDir>();
            dir = temporary->path();
        }
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

void BM_WriteCardsPdf(benchmark::State& state)
{
    TFixture& f = Fixture();
    const QString file = QDir(f.dir).filePath(QStringLiteral("cards.pdf"));
    int cards = 0;
    for (auto _ : state) {
        const TCardsResult result = WriteCardsPdf(file, f.items, TCardOptions(), TCardPaper::A4);
        if (!result.Error.isEmpty()) {
            state.SkipWithError(result.Error.toUtf8().constData());
            return;
        }
        cards = result.Cards;
    }
    // Cards a second, in the output's own column (the script's CSV output
    // takes no counter that the other rows lack): its inverse is the time a card.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * cards);
    state.SetLabel(std::to_string(cards) + " cards");
}
BENCHMARK(BM_WriteCardsPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every stored line of every description drawn as it stands, 70 lines to an A4 page.
void BM_PlainTextPdfBaseline(benchmark::State& state)
{
    TFixture& f = Fixture();
    const QString file = QDir(f.dir).filePath(QStringLiteral("plain.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36)));
        QPainter painter(&writer);
        QFont font(QString::fromLatin1(PrintTypeface));
        font.setPointSizeF(8);
        painter.setFont(font);
        const double line = writer.height() / 70.0;
        int row = 0;
        for (const TItemRec* item : f.items)
            for (const AnsiString& text : UnpackDescriptionBlock(item->Desc, false)) {
                if (row == 70) {
                    writer.newPage();
                    row = 0;
                }
                painter.drawText(QPointF(0, line * ++row), AnsiToUnicode(text));
            }
        painter.end();
    }
}
BENCHMARK(BM_PlainTextPdfBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
