// Tests of the windows at twice the density (QT_SCALE_FACTOR=2): every picture drawn from one made at that size.
// None is a smaller picture scaled up.
#include "Pictures.h"
#include "TestCatalogue.h"
#include "TestSupport.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ItemRec.h"
#include "catalogue/KindIcons.h"
#include "files/TLoad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// Checks that pictures shown on a screen of ratio 2 have twice the pixels of their logical size
// and come from a source of that size. initTestCase must run first: it loads the icons and creates
// the main and load windows, whose buttons then become test rows. Kind icons are compared pixel by
// pixel with the image in the icon file, while button pictures and decorations go through
// HighDensityProblem, which returns an empty text when nothing is wrong.
QString OutputDir()
{
    return QStringLiteral(HOARDEX_OUTPUT_DIR "/");
}

// The image of `size` pixels stored in a kind's icon file.
QImage StoredKindImage(int kind, int size)
{
    // An icon file can hold several images, so they are read in turn until one has the wanted
    // width. If none has, the result is a null image, which the caller must check for.
    QImageReader reader(OutputDir() + QString::fromLatin1(Kinds[static_cast<std::size_t>(kind)].IconFile), "ico");
    do {
        const QImage image = reader.read();
        if (image.width() == size)
            return image.convertToFormat(QImage::Format_ARGB32);
    } while (reader.jumpToNextImage());
    return {};
}

// What is wrong with an icon drawn at `logical` size on this screen; empty if nothing.
QString HighDensityProblem(const QIcon& icon, const QSize& logical)
{
    const qreal ratio = qApp->devicePixelRatio();
    // At ratio 2 a 20 x 20 picture must come out at 40 x 40 pixels.
    const QSize wanted = logical * ratio;
    const QPixmap pixmap = icon.pixmap(logical, ratio);
    if (pixmap.size() != wanted)
        return QStringLiteral("drawn at %1 x %2 pixels instead of %3 x %4")
            .arg(pixmap.width())
            .arg(pixmap.height())
            .arg(wanted.width())
            .arg(wanted.height());
    // The right pixel count alone proves little, since a smaller picture stretched to 40 pixels
    // has it too. The icon must also list that size among its own.
    if (!icon.availableSizes().contains(wanted))
        return QStringLiteral("no picture made at %1 pixels, only a smaller one scaled up").arg(wanted.width());
    return {};
}

} // namespace

class TestHighDensity : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowsTwiceAsLarge();
    void kindIconInEditor_data();
    void kindIconInEditor();
    void buttonPictures_data();
    void buttonPictures();
    void decorations_data();
    void decorations();

private:
    // The second window whose buttons are tested. It is built on Catalogue() and is released
    // before CleanupCase runs.
    std::unique_ptr<TLoad> m_load;
};

void TestHighDensity::initTestCase()
{
    InitWindowTests(Icons::None); // the pictures made at build time instead of the test's icons
    // Stops the run early if the scale factor is not in force, because the sizes expected below
    // are written for ratio 2.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    // The same folder StoredKindImage reads from, so the picture shown and the one it is compared
    // with have one source.
    SetProgramDir(OutputDir());
    QVERIFY(!LoadKindIcons().has_value());
    Windows().CreateWindows();
    m_load = std::make_unique<TLoad>(Catalogue());
}

void TestHighDensity::cleanupTestCase()
{
    m_load.reset();
    CleanupCase();
}

void TestHighDensity::windowsTwiceAsLarge()
{
    MainWindow()->show();
    // Waits until the window is really on screen before its picture is taken.
    QVERIFY(QTest::qWaitForWindowExposed(MainWindow()));
    const QPixmap shot = MainWindow()->grab();
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    QCOMPARE(shot.size(), MainWindow()->size() * 2);
}

void TestHighDensity::kindIconInEditor_data()
{
    QTest::addColumn<int>("kind");
    for (int k = 0; k < KindCount; ++k)
        QTest::newRow(Kinds[static_cast<std::size_t>(k)].IconFile) << k;
}

void TestHighDensity::kindIconInEditor()
{
    QFETCH(int, kind);
    // Leaves a single record of the row's kind in the catalogue, so the editor has no other icon
    // to show.
    Catalogue().Items.Clear();
    TItemRec r;
    r.SetName("Lamp");
    r.Kind = static_cast<TItemKind>(kind);
    Catalogue().Items.Append(std::move(r));
    Windows().OpenMainWindow();

    // The editor shows the icon file's own 64-pixel image, at half its size in
    // the window's units.
    const QPixmap shown = MainWindow()->ItemIcon->pixmap();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), QSize(64, 64));
    const QImage stored = StoredKindImage(kind, 64);
    QVERIFY(!stored.isNull());
    QImage drawn = shown.toImage().convertToFormat(QImage::Format_ARGB32);
    // The label's picture carries ratio 2 and the stored one ratio 1. With ratio and pixel format
    // made equal, only the pixels are compared.
    drawn.setDevicePixelRatio(1.0);
    QCOMPARE(drawn, stored);
}

void TestHighDensity::buttonPictures_data()
{
    QTest::addColumn<QAbstractButton*>("button");
    QList<QWidget*> windows {MainWindow(), m_load.get()};
    for (QWidget* window : windows) {
        // Counts buttons without a picture too, so the number tells a button's place in its window
        // and keeps rows apart when object names are empty or alike.
        int index = 0;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (!b->icon().isNull())
                QTest::addRow("%s %d %s", qPrintable(window->objectName()), index, qPrintable(b->objectName())) << b;
            ++index;
        }
    }
}

void TestHighDensity::buttonPictures()
{
    QFETCH(QAbstractButton*, button);
    const QString problem = HighDensityProblem(button->icon(), button->iconSize());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestHighDensity::decorations_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    for (const char* name :
         {"search-name", "search-desc", "search-both", "search-xp", "search-gp", "add-item", "delete-item", "help",
          "save-text", "print", "load-data", "save-data", "exit", "new", "ok", "browse"})
        QTest::newRow(name) << QString::fromLatin1(name) << 20;
    // The XP and GP pictures beside the editor's boxes.
    QTest::newRow("xp") << QStringLiteral("xp") << 32;
    QTest::newRow("gp") << QStringLiteral("gp") << 32;
}

void TestHighDensity::decorations()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    const QString problem = HighDensityProblem(ButtonPicture(name.toLatin1().constData()), QSize(size, size));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // These two also appear in labels of the main window, so the label's own pixmap is checked as
    // well: size 32 gives 64 x 64 pixels.
    if (name == QStringLiteral("xp") || name == QStringLiteral("gp")) {
        QLabel* label = name == QStringLiteral("xp") ? MainWindow()->Image2 : MainWindow()->Image3;
        QCOMPARE(label->pixmap().devicePixelRatio(), 2.0);
        QCOMPARE(label->pixmap().size(), QSize(2 * size, 2 * size));
    }
}

QTEST_MAIN(TestHighDensity)
#include "test_hidpi.moc"
