// Tests of the pictures made at build time: the kind icons beside the program, the button pictures, the app icon.
// The kind icons are read the way the program reads them; the button pictures are those compiled into it.

#include "LazyIcon.h"
#include "Pictures.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ItemRec.h"
#include "catalogue/KindIcons.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

QString OutputDir()
{
    // The slash belongs to the literal, so callers append a bare file name.
    return QStringLiteral(HOARDEX_OUTPUT_DIR "/");
}

QString KindFile(int kind)
{
    return QString::fromLatin1(Kinds[static_cast<std::size_t>(kind)].IconFile);
}

// Share of the image's pixels that are not fully transparent.
double Coverage(const QImage& image)
{
    // Converting first gives every pixel an alpha value whatever the source format; an image
    // without an alpha channel becomes fully opaque and counts as 1.0.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qsizetype drawn = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            drawn += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
    // A null image has no pixels, and 0 / 0 would be a NaN, for which both limit comparisons in
    // PictureProblem are false.
    return argb.isNull() ? 0.0 : static_cast<double>(drawn) / static_cast<double>(argb.width() * argb.height());
}

// Whether some pixel is partly transparent: the smoothed edges of a drawing.
bool HasSoftEdges(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 0 && qAlpha(argb.pixel(x, y)) < 255)
                return true;
    return false;
}

// What is wrong with a picture that should be drawn on a transparent ground
// (something drawn, not everywhere, its smoothed edges kept); empty if nothing.
QString PictureProblem(const QImage& image, int size)
{
    if (image.size() != QSize(size, size))
        return QStringLiteral("%1 x %2 instead of %3 px").arg(image.width()).arg(image.height()).arg(size);
    // Asked of the image as given, because the ARGB32 copies made by the helpers have an alpha
    // channel in any case.
    if (!image.hasAlphaChannel())
        return QStringLiteral("no alpha channel");
    const double coverage = Coverage(image);
    // Both limits themselves count as failures. Of the 65536 pixels of a 256 px picture, at least
    // 3277 and at most 62259 must be drawn.
    if (coverage <= 0.05 || coverage >= 0.95)
        return QStringLiteral("%1 of the pixels drawn").arg(coverage);
    if (!HasSoftEdges(image))
        return QStringLiteral("no partly transparent pixel");
    return {};
}

// A macro rather than a function, because QVERIFY2 returns from the function it stands in: here
// that is the test itself, and the failure is reported at the line that used the macro. The
// do-while makes it one statement, so it can follow a for without braces. The size argument is
// evaluated twice.
#define VERIFY_PICTURE(image, size)                                                                                    \
    do {                                                                                                               \
        const QString problem = PictureProblem((image), (size));                                                       \
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1 px: ").arg(size) + problem));                        \
    } while (false)

// Sorting makes the result independent of the order in which an icon lists its sizes, and
// duplicates stay, so a doubled size fails the comparison. A single size that is not square gives
// an empty list, which matches none of the expected ones.
QList<int> Widths(const QList<QSize>& sizes)
{
    QList<int> widths;
    for (const QSize& size : sizes) {
        if (size.width() != size.height())
            return {};
        widths.append(size.width());
    }
    std::sort(widths.begin(), widths.end());
    return widths;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void kindIcon_data();
    void kindIcon();
    void loadKindIcons();
    void loadKindIconsFailure_data();
    void loadKindIconsFailure();
    void buttonPicture_data();
    void buttonPicture();
    void lazyIconMadeWhenFirstDrawn();
    void appIcon();
};

// Qt Test runs this after each data row, even when a check ended the test early, so no later test
// inherits a temporary directory that is already gone. KindIcons is left alone; the tests that use
// it fill it themselves first.
void TestIcons::cleanup()
{
    SetProgramDir(QString());
}

void TestIcons::kindIcon_data()
{
    QTest::addColumn<QString>("file");
    for (int k = 0; k < KindCount; ++k)
        QTest::newRow(qPrintable(KindFile(k))) << KindFile(k);
}

void TestIcons::kindIcon()
{
    QFETCH(QString, file);
    const QString path = OutputDir() + file;

    // The file holds four images, smallest first, as the ico reader sees them.
    QImageReader reader(path, "ico");
    QCOMPARE(reader.imageCount(), 4);
    QList<int> read;
    // The reader starts on the first image, so each pass reads before it moves on; jumpToNextImage
    // returns false after the last one.
    do {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        // With the image's own width passed as the size, the size check only asks for a square;
        // the widths are compared after the loop.
        VERIFY_PICTURE(image, image.width());
        read.append(image.width());
    } while (reader.jumpToNextImage());
    QCOMPARE(read, QList<int>({16, 32, 48, 64}));

    // The program's own loader keeps every size.
    QIcon icon;
    const std::optional<QString> error = LoadIconFile(path, icon);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(Widths(icon.availableSizes()), QList<int>({16, 32, 48, 64}));
    for (const int size : {16, 32, 48, 64})
        VERIFY_PICTURE(icon.pixmap(size, size).toImage(), size);
}

void TestIcons::loadKindIcons()
{
    // The array is shared, so icons left by an earlier test could pass the size check without any
    // load.
    std::fill(KindIcons.begin(), KindIcons.end(), QIcon());
    SetProgramDir(OutputDir());
    const std::optional<QString> error = LoadKindIcons();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    for (int k = 0; k < KindCount; ++k)
        QCOMPARE(Widths(KindIcons[static_cast<std::size_t>(k)].availableSizes()), QList<int>({16, 32, 48, 64}));
}

void TestIcons::loadKindIconsFailure_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("cannotOpen"); // else: not a valid icon

    QTest::newRow("first icon missing") << 0 << QStringLiteral("remove") << true;
    QTest::newRow("last icon missing") << KindCount - 1 << QStringLiteral("remove") << true;
    // Relies on a file system that tells upper from lower case.
    QTest::newRow("name in other letter case") << 2 << QStringLiteral("upper-case name") << true;
    QTest::newRow("junk icon") << 5 << QStringLiteral("junk") << false;
    QTest::newRow("empty icon") << 9 << QStringLiteral("empty") << false;
    QTest::newRow("icon cut after its directory") << KindCount - 1 << QStringLiteral("truncate") << false;
}

void TestIcons::loadKindIconsFailure()
{
    QFETCH(int, kind);
    QFETCH(QString, damage);
    QFETCH(bool, cannotOpen);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString programDir = dir.path() + QLatin1Char('/');
    // The damage is done to copies, so the built icons stay whole for the other tests.
    for (int k = 0; k < KindCount; ++k)
        QVERIFY(QFile::copy(OutputDir() + KindFile(k), programDir + KindFile(k)));

    // Kept apart from the QFile, whose own name changes on rename; the error must give the path
    // that was looked for.
    const QString broken = programDir + KindFile(kind);
    QFile file(broken);
    if (damage == QStringLiteral("remove")) {
        QVERIFY(file.remove());
    } else if (damage == QStringLiteral("upper-case name")) {
        QVERIFY(file.rename(programDir + KindFile(kind).toUpper()));
    } else {
        // ReadWrite keeps the contents, which the cut-off row needs for its first 6 + 4 * 16 = 70
        // bytes.
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray whole = file.readAll();
        QByteArray replacement;
        if (damage == QStringLiteral("junk"))
            replacement = QByteArray("This is not an icon at all, only some text.\n").repeated(40);
        else if (damage == QStringLiteral("truncate"))
            replacement = whole.left(6 + 4 * 16); // ICONDIR and its four entries, no images
        QVERIFY(file.resize(0));
        // Reading left the position at the old end; writing there would fill the front with zero
        // bytes.
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(replacement), replacement.size());
        file.close();
    }

    // The kinds after the failing one must be left as they were.
    QImage marker(7, 7, QImage::Format_ARGB32);
    marker.fill(Qt::red);
    // None of the icon files has a 7 px image, so an untouched entry is known by its size alone.
    const QIcon before(QPixmap::fromImage(marker));
    std::fill(KindIcons.begin(), KindIcons.end(), before);

    SetProgramDir(programDir);
    const std::optional<QString> error = LoadKindIcons();
    QVERIFY(error);
    const QString expected
        = cannotOpen ? QStringLiteral("Cannot open file %1").arg(broken) : QStringLiteral("Icon image is not valid");
    QCOMPARE(*error, expected);

    // Loading goes in order of kind and stops at the first failure. With kind 5, entries 0 to 4
    // hold new icons, 5 is null and no longer the marker, and those from 6 on still hold it.
    for (int k = 0; k < KindCount; ++k) {
        const QIcon& icon = KindIcons[static_cast<std::size_t>(k)];
        if (k < kind)
            QCOMPARE(Widths(icon.availableSizes()), QList<int>({16, 32, 48, 64}));
        else if (k == kind)
            QVERIFY(icon.isNull());
        else
            QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(7, 7)}));
    }
}

void TestIcons::buttonPicture_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("exists");

    for (const char* name :
         {"search-name", "search-desc", "search-both", "search-xp", "search-gp", "add-item", "delete-item", "help",
          "about", "save-text", "print", "load-data", "save-data", "exit", "xp", "gp", "new", "ok", "browse"})
        QTest::newRow(name) << QByteArray(name) << true;
    QTest::newRow("unknown name") << QByteArray("no-such-picture") << false;
    QTest::newRow("empty name") << QByteArray("") << false;
    QTest::newRow("size in the name") << QByteArray("exit-20") << false;
}

void TestIcons::buttonPicture()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, exists);

    const QIcon icon = ButtonPicture(name.constData());
    QCOMPARE(!icon.isNull(), exists);
    if (!exists)
        return;
    QCOMPARE(Widths(icon.availableSizes()), QList<int>({20, 32, 40, 64}));
    for (const int size : {20, 32, 40, 64})
        VERIFY_PICTURE(icon.pixmap(size, size).toImage(), size);
}

void TestIcons::appIcon()
{
    const QString stem = OutputDir() + QStringLiteral("appicon/hoardex");
    const QImage png(stem + QStringLiteral(".png"));
    QVERIFY(!png.isNull());
    VERIFY_PICTURE(png, 256);

    // The SVG is a whole document that draws the same picture.
    QSvgRenderer svg(stem + QStringLiteral(".svg"));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBoxF().size(), QSizeF(512, 512));
    QImage drawn(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would count as drawn wherever their alpha is
    // not zero.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    // The renderer fits the 512 unit view box to the 256 px image, two units to a pixel.
    svg.render(&painter);
    painter.end();
    VERIFY_PICTURE(drawn, 256);
    // Compares how much is drawn, not where: the two may differ by about 1310 of the 65536 pixels.
    QVERIFY(qAbs(Coverage(drawn) - Coverage(png)) < 0.02);
}

// Creates the GUI application object that QPixmap and QIcon need.
QTEST_MAIN(TestIcons)
void TestIcons::lazyIconMadeWhenFirstDrawn()
{
    // Building a button asks whether its icon is null; that must not make
    // the picture, only drawing or measuring it does, once.
    int made = 0;
    // The counter is captured by reference and declared before the icon, so it outlives the
    // function that changes it.
    const QIcon icon = LazyIcon([&made] {
        ++made;
        QPixmap picture(20, 20);
        picture.fill(Qt::blue);
        return QIcon(picture);
    });
    QVERIFY(!icon.isNull());
    QCOMPARE(made, 0);
    QCOMPARE(icon.pixmap(20, 20).size(), QSize(20, 20));
    QCOMPARE(made, 1);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(20, 20)}));
    QCOMPARE(made, 1);

    // Once made, a picture that came out null says so.
    const QIcon empty = LazyIcon([] { return QIcon(); });
    // The order matters: until the pixmap is asked for, the icon cannot know that its picture is
    // null and reports that it is not.
    QVERIFY(!empty.isNull());
    QVERIFY(empty.pixmap(20, 20).isNull());
    QVERIFY(empty.isNull());
}

#include "test_icons.moc"
