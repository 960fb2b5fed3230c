// Tests of the 3-D label: its copies under the face, the disabled face, alignment, tabs and accelerators, setters.
// Also repainting only on a change, and the captions of the program's windows.
#include "TestCatalogue.h"
#include "app/TIList.h"
#include "catalogue/TItemShow.h"
#include "controls/Label3D.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <optional>
#include <stdexcept>

// The data columns of the tests below travel through QVariant, which can hold these types only
// once they are declared to the meta-type system. The macro specializes a Qt template, so it has
// to stand at global scope, before the anonymous namespace.
Q_DECLARE_METATYPE(T3dStyle)
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// Three colours that differ from one another and from the white background, so that the colour of
// a pixel alone tells which layer was painted last there.
const QColor Light(255, 0, 0);
const QColor Dark(0, 160, 0);
const QColor Face(0, 0, 255);

// Without antialiasing a glyph pixel is either fully covered or untouched, which is what lets the
// tests compare colours for equality. The size is set in pixels, so it does not follow the
// screen's resolution.
QFont SharpFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The data rows fill this aggregate by position, so the order of the fields matters: {text,
// tsRaised, 1, true, false} is a disabled label. Fields left off at the end keep the defaults
// given here.
struct LabelSetup
{
    QString caption;
    T3dStyle style = tsRaised;
    int shadowOffset = 1;
    bool showAccel = true;
    bool enabled = true;
    Qt::Alignment alignment = Qt::AlignLeft;
    int margin = 12; // room around the text; 0 is the auto-sized label
};

// The order of the calls counts. The style comes before the offset because the offset setter does
// nothing in another style, and the sizing comes last because it depends on the font and the text.
void Configure(TLabel3D& label, const LabelSetup& s)
{
    label.setFont(SharpFont());
    label.setText(s.caption);
    label.SetShowAccelChar(s.showAccel);
    label.setAlignment(s.alignment);
    label.SetColorHighlight(Light);
    label.SetColorShadow(Dark);
    label.SetFontColor(Face);
    label.SetTextStyle(s.style);
    // Rows of other styles leave the offset at its default; a call for them would be ignored
    // anyway, as the setter's own test shows.
    if (s.style == tsShadowed)
        label.SetShadowOffset(s.shadowOffset);
    label.setEnabled(s.enabled);
    label.adjustSize();
    // The margin widens the label once in each direction, not once per side: 40 makes it 40 pixels
    // wider in all, which gives centred and right-aligned text room to move.
    label.resize(label.size() + QSize(s.margin, s.margin));
}

// Passing empty render flags turns off the default drawing of the window background, so pixels the
// label does not paint keep the white fill. The tests read white as "nothing drawn here".
QImage Render(TLabel3D& label)
{
    QImage image(label.size(), QImage::Format_RGB32);
    // A new QImage has undefined contents, so it must be filled before anything is drawn on it.
    image.fill(Qt::white);
    label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The pixels a plain face of this caption covers, in a label of `size`.
QImage FaceMask(const LabelSetup& setup, bool accelerators, QSize size)
{
    TLabel3D label;
    LabelSetup plain = setup;
    // No copies are drawn in this style, so whatever is not white in the result belongs to the
    // face.
    plain.style = tsNone;
    plain.showAccel = accelerators;
    // Enabled even for a disabled setup, because the mask is about where the ink lies, and the
    // caller picks the face's colour itself.
    plain.enabled = true;
    Configure(label, plain);
    // Replaces the size Configure worked out. The mask must have the tested label's size, or
    // aligned text and captions of another length would land at other pixels.
    label.resize(size);
    return Render(label);
}

// A point outside the mask counts as bare. Callers subtract a copy's offset first, so with offset
// (4, 4) the pixel (0, 0) asks about (-4, -4), which must not be read from the image.
bool Ink(const QImage& mask, QPoint p)
{
    return mask.rect().contains(p) && QColor(mask.pixel(p)) != QColor(Qt::white);
}

// Goes through the image column by column, so the first hit is the smallest x with ink on it at
// whatever height. A blank image gives -1.
int LeftmostInk(const QImage& image)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white))
                return x;
    return -1;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the label, which therefore still paints as usual while it
        // is counted.
        return false;
    }
};

} // namespace

// Stands here because the macro needs the complete type and global scope, yet must come before the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(LabelSetup)

class TestLabel3D : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each row of a data-driven test, not once per test
    // function, so the catalogue is renewed between rows as well.
    void init() { NewCatalogue(); }
    void cleanup() { NewCatalogue(); }
    void construction();
    void copiesAtTheirOffsets_data();
    void copiesAtTheirOffsets();
    void tabsExpandInEveryCopy();
    void accelerators_data();
    void accelerators();
    void shadowNeverGrowsTheLabel();
    void shadowOffsetSetter_data();
    void shadowOffsetSetter();
    void repaintsOnlyOnChange_data();
    void repaintsOnlyOnChange();
    void mainWindowCaptions();
    void itemWindowCaptions();
};

// Pins the defaults other tests lean on: a raised style and an offset of 1. The two colours are
// compared with the label's own palette, so the check does not depend on the platform's theme.
void TestLabel3D::construction()
{
    TLabel3D label(QStringLiteral("Quick:"));
    QCOMPARE(label.TextStyle(), tsRaised);
    QCOMPARE(label.ShadowOffset(), 1);
    QCOMPARE(label.ColorShadow(), label.palette().color(QPalette::Dark));
    QCOMPARE(label.ColorHighlight(), label.palette().color(QPalette::Light));
    QVERIFY(label.ShowAccelChar());
    QVERIFY(!label.autoFillBackground());
    QCOMPARE(label.text(), QStringLiteral("Quick:"));
}

// An empty optional says that the style draws no copy of that colour; a value is the shift of that
// copy against the face.
void TestLabel3D::copiesAtTheirOffsets_data()
{
    QTest::addColumn<LabelSetup>("setup");
    QTest::addColumn<std::optional<QPoint>>("light");
    QTest::addColumn<std::optional<QPoint>>("dark");

    const QString text = QStringLiteral("Hoard");
    QTest::newRow("raised") << LabelSetup {text} << std::optional(QPoint(-1, -1)) << std::optional(QPoint(1, 1));
    QTest::newRow("recessed") << LabelSetup {text, tsRecessed} << std::optional(QPoint(1, 1))
                              << std::optional(QPoint(-1, -1));
    QTest::newRow("shadowed") << LabelSetup {text, tsShadowed} << std::optional<QPoint>()
                              << std::optional(QPoint(1, 1));
    QTest::newRow("shadowed 4") << LabelSetup {text, tsShadowed, 4} << std::optional<QPoint>()
                                << std::optional(QPoint(4, 4));
    QTest::newRow("none") << LabelSetup {text, tsNone} << std::optional<QPoint>() << std::optional<QPoint>();
    QTest::newRow("disabled raised") << LabelSetup {text, tsRaised, 1, true, false} << std::optional(QPoint(-1, -1))
                                     << std::optional(QPoint(1, 1));
    QTest::newRow("centred") << LabelSetup {text, tsRaised, 1, true, true, Qt::AlignHCenter, 40}
                             << std::optional(QPoint(-1, -1)) << std::optional(QPoint(1, 1));
    QTest::newRow("right-aligned") << LabelSetup {text, tsRaised, 1, true, true, Qt::AlignRight, 40}
                                   << std::optional(QPoint(-1, -1)) << std::optional(QPoint(1, 1));
    QTest::newRow("tab") << LabelSetup {QStringLiteral("XP\tGP")} << std::optional(QPoint(-1, -1))
                         << std::optional(QPoint(1, 1));
    // With no margin, a copy moved by 10 runs past the right and bottom edges. Only the part
    // inside the label is compared, so the row accepts the cut-off shadow.
    QTest::newRow("shadowed 10, auto-sized") << LabelSetup {text, tsShadowed, 10, true, true, Qt::AlignLeft, 0}
                                             << std::optional<QPoint>() << std::optional(QPoint(10, 10));
}

// Each pixel is the face where the plain face has ink, else the dark copy
// where the face moved by the dark offset has ink, else the light copy, else
// the background.
void TestLabel3D::copiesAtTheirOffsets()
{
    QFETCH(LabelSetup, setup);
    QFETCH(std::optional<QPoint>, light);
    QFETCH(std::optional<QPoint>, dark);
    TLabel3D label;
    Configure(label, setup);
    const QImage got = Render(label);
    // Two masks are needed because the face follows ShowAccelChar, while the copies treat the
    // ampersand as an accelerator whatever that setting says.
    const QImage face = FaceMask(setup, setup.showAccel, label.size());
    const QImage copy = FaceMask(setup, true, label.size());

    // Sharp glyphs, or the masks would not tell.
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            QVERIFY(QColor(face.pixel(x, y)) == QColor(Qt::white) || QColor(face.pixel(x, y)) == Face);

    const QColor faceColor = setup.enabled ? Face : TLabel3D::GrayTextColor();
    // If the grey of a disabled face matched one of the other colours, the comparison below could
    // not tell the layers apart, so the test stops here.
    QVERIFY(faceColor != Light && faceColor != Dark && faceColor != QColor(Qt::white));
    int lightPixels = 0, darkPixels = 0, facePixels = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const QPoint p(x, y);
            QColor want(Qt::white);
            // The branches run from the top layer down, the reverse of painting, so the first one
            // that has ink decides. With a dark offset of (4, 4), pixel (10, 9) is dark when the
            // face leaves it bare and has ink at (6, 5).
            if (Ink(face, p)) {
                want = faceColor;
                ++facePixels;
            } else if (dark && Ink(copy, p - *dark)) {
                want = Dark;
                ++darkPixels;
            } else if (light && Ink(copy, p - *light)) {
                want = Light;
                ++lightPixels;
            }
            if (QColor(got.pixel(p)) != want)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(got.pixel(p)).name(), want.name())));
        }
    }
    // Guards against an empty comparison: if nothing were drawn at all, masks and picture would
    // agree everywhere. The two checks after it want each copy visible exactly when its row names
    // one.
    QVERIFY(facePixels > 20);
    QCOMPARE(darkPixels > 0, dark.has_value());
    QCOMPARE(lightPixels > 0, light.has_value());
}

// Draws the same letter with and without a leading tab and compares where the ink begins. A copy
// that skipped the tab would leave ink near the left edge and pull the leftmost column back.
void TestLabel3D::tabsExpandInEveryCopy()
{
    LabelSetup tabbed {QStringLiteral("\tX")};
    LabelSetup plain {QStringLiteral("X")};
    TLabel3D a, b;
    Configure(a, tabbed);
    Configure(b, plain);
    const QImage withTab = Render(a);
    const QImage without = Render(b);
    // The raised X starts one pixel left of the face; after a tab the whole of
    // it, light copy included, stands at the tab stop.
    QVERIFY(LeftmostInk(without) <= 2);
    // Three letter widths is a lower bound and not the exact tab stop; it lies well beyond where
    // the X would begin if the tab took no room.
    QVERIFY(LeftmostInk(withTab) >= 3 * QFontMetrics(SharpFont()).horizontalAdvance(QLatin1Char('X')));
}

// Face and copies can show different texts, so each row gives both. For "&Add" with ShowAccelChar
// off the face reads "&Add" while the copies read "Add" with an underlined A.
void TestLabel3D::accelerators_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("showAccel");
    QTest::addColumn<QString>("faceAs"); // the face looks like this text drawn literally; empty: as the copies
    QTest::addColumn<QString>("copyText"); // the copies' text without the accelerator's mark
    QTest::addColumn<bool>("underline");
    QTest::newRow("accelerator shown") << QStringLiteral("&Add") << true << QString() << QStringLiteral("Add") << true;
    QTest::newRow("ShowAccelChar off: face draws the ampersand")
        << QStringLiteral("&Add") << false << QStringLiteral("&Add") << QStringLiteral("Add") << true;
    QTest::newRow("two ampersands draw one")
        << QStringLiteral("A&&B") << true << QString() << QStringLiteral("A&B") << false;
    QTest::newRow("two ampersands, ShowAccelChar off")
        << QStringLiteral("A&&B") << false << QStringLiteral("A&&B") << QStringLiteral("A&B") << false;
}

void TestLabel3D::accelerators()
{
    QFETCH(QString, caption);
    QFETCH(bool, showAccel);
    QFETCH(QString, faceAs);
    QFETCH(QString, copyText);
    QFETCH(bool, underline);
    // Shadowed with offset 1 leaves a single dark copy at (1, 1), so the pixel rule further down
    // needs no light branch.
    LabelSetup setup {caption, tsShadowed, 1, showAccel};
    TLabel3D label;
    Configure(label, setup);
    const QImage got = Render(label);
    const QSize size = label.size();

    // The copies: the accelerator's ampersand left out, its letter underlined.
    const QImage copy = FaceMask(LabelSetup {caption}, true, size);
    // Accelerators are off here so that copyText is drawn as it is written; otherwise the single
    // ampersand of "A&B" would be taken as a mark.
    const QImage literal = FaceMask(LabelSetup {copyText}, false, size);
    // The masks may differ only through an underline. For "A&&B" they must be equal, which shows
    // that the doubled ampersand draws as one plain character.
    QCOMPARE(copy != literal, underline);
    if (underline) {
        // The underline adds ink; nothing of the letters is lost.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (Ink(literal, QPoint(x, y)))
                    QVERIFY(Ink(copy, QPoint(x, y)));
    }
    const QImage face = faceAs.isEmpty() ? copy : FaceMask(LabelSetup {faceAs}, false, size);

    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QPoint p(x, y);
            QColor want(Qt::white);
            // The face wins over the copy where both have ink, and the copy's mask is looked up
            // one pixel up and left because the copy is shifted by (1, 1).
            if (Ink(face, p))
                want = Face;
            else if (Ink(copy, p - QPoint(1, 1)))
                want = Dark;
            if (QColor(got.pixel(p)) != want)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(got.pixel(p)).name(), want.name())));
        }
}

// Both labels have no margin, so their sizes come straight from adjustSize. A label that made room
// for its shadow would be larger than the plain one.
void TestLabel3D::shadowNeverGrowsTheLabel()
{
    TLabel3D plain, shadowed;
    Configure(plain, LabelSetup {QStringLiteral("Source:"), tsNone, 1, true, true, Qt::AlignLeft, 0});
    Configure(shadowed, LabelSetup {QStringLiteral("Source:"), tsShadowed, 10, true, true, Qt::AlignLeft, 0});
    // Makes sure the offset of 10 was really taken; with the default still in place the equal
    // sizes would prove little.
    QCOMPARE(shadowed.ShadowOffset(), 10);
    QCOMPARE(shadowed.size(), plain.size());
    QCOMPARE(shadowed.sizeHint(), plain.sizeHint());
}

// Each label starts with an offset of 1, so a stored 1 means the call left it alone. The rows put
// the accepted range at 1 to 10 and show that the style is looked at before the range: 11 on a
// raised label is ignored and does not throw.
void TestLabel3D::shadowOffsetSetter_data()
{
    QTest::addColumn<T3dStyle>("style");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("rangeError");
    QTest::newRow("raised ignores it") << tsRaised << 4 << 1 << false;
    QTest::newRow("raised ignores out of range too") << tsRaised << 11 << 1 << false;
    QTest::newRow("none ignores it") << tsNone << 5 << 1 << false;
    QTest::newRow("shadowed takes it") << tsShadowed << 4 << 4 << false;
    QTest::newRow("shadowed takes 10") << tsShadowed << 10 << 10 << false;
    QTest::newRow("equal value is ignored") << tsShadowed << 1 << 1 << false;
    QTest::newRow("0 is a range error") << tsShadowed << 0 << 1 << true;
    QTest::newRow("11 is a range error") << tsShadowed << 11 << 1 << true;
    QTest::newRow("negative is a range error") << tsShadowed << -5 << 1 << true;
}

void TestLabel3D::shadowOffsetSetter()
{
    QFETCH(T3dStyle, style);
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(bool, rangeError);
    TLabel3D label(QStringLiteral("GP Value:"));
    label.SetTextStyle(style);
    if (rangeError)
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, label.SetShadowOffset(value));
    else
        label.SetShadowOffset(value);
    QCOMPARE(label.ShadowOffset(), stored);
    // A value ignored while not shadowed stays ignored after the switch.
    label.SetTextStyle(tsShadowed);
    QCOMPARE(label.ShadowOffset(), stored);
}

void TestLabel3D::repaintsOnlyOnChange_data()
{
    QTest::addColumn<int>("property"); // 0 TextStyle, 1 ColorShadow, 2 ColorHighlight
    QTest::addColumn<bool>("changed");
    QTest::newRow("same style") << 0 << false;
    QTest::newRow("new style") << 0 << true;
    QTest::newRow("same shadow colour") << 1 << false;
    QTest::newRow("new shadow colour") << 1 << true;
    QTest::newRow("same highlight colour") << 2 << false;
    QTest::newRow("new highlight colour") << 2 << true;
}

void TestLabel3D::repaintsOnlyOnChange()
{
    QFETCH(int, property);
    QFETCH(bool, changed);
    QWidget window;
    window.resize(300, 100);
    auto* label = new TLabel3D(QStringLiteral("Show Only:"), &window);
    label->move(10, 10);
    label->adjustSize();
    auto* other = new TLabel3D(QStringLiteral("Quick:"), &window);
    other->move(10, 60);
    other->adjustSize();
    // Declared after the window, so the counters are destroyed before it; Qt drops a destroyed
    // filter from the objects it watches.
    PaintCounter labelPaints, otherPaints;
    label->installEventFilter(&labelPaints);
    other->installEventFilter(&otherPaints);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first exposure paints both labels. It has to be over before the counters go back to
    // zero, or its paint events would be taken for an answer to the setter.
    QTRY_VERIFY(labelPaints.paints > 0 && otherPaints.paints > 0);
    labelPaints.paints = 0;
    otherPaints.paints = 0;

    switch (property) {
    case 0:
        // A new label is raised, so setting tsRaised again is the unchanged case. The two colour
        // cases read the present colour back for the same purpose.
        label->SetTextStyle(changed ? tsRecessed : tsRaised);
        break;
    case 1:
        label->SetColorShadow(changed ? QColor(Qt::red) : label->ColorShadow());
        break;
    default:
        label->SetColorHighlight(changed ? QColor(Qt::red) : label->ColorHighlight());
        break;
    }
    // A repaint of the other label shows that a paint pass has run.
    other->update();
    // That something does not happen cannot be waited for. Once the other label of the same window
    // has been painted, an update asked for earlier would have been painted too, so a count of
    // zero means none was asked for.
    QTRY_VERIFY(otherPaints.paints > 0);
    if (changed)
        QTRY_VERIFY(labelPaints.paints > 0);
    else
        QCOMPARE(labelPaints.paints, 0);
}

void TestLabel3D::mainWindowCaptions()
{
    TIList window(Catalogue());
    // Paired by index with the texts below, so both lists must keep the same order. Index 0 also
    // matters further down, where that caption alone is black and the others are blue.
    const QList<TLabel3D*> captions = {window.Label3D1, window.LQuick, window.LXP, window.LGP, window.LPage};
    const QStringList texts = {QStringLiteral("Show Only:"), QStringLiteral("Quick:"), QStringLiteral("XP Value:"),
                               QStringLiteral("GP Value:"), QStringLiteral("Source:")};
    for (int i = 0; i < captions.size(); ++i) {
        const TLabel3D* l = captions.at(i);
        QCOMPARE(l->text(), texts.at(i));
        QCOMPARE(l->TextStyle(), tsRaised);
        QCOMPARE(l->ColorShadow(), QColor(Qt::black));
        QCOMPARE(l->ColorHighlight(), l->palette().color(QPalette::HighlightedText));
        QCOMPARE(l->FontColor(), i == 0 ? QColor(Qt::black) : QColor(Qt::blue));
        QCOMPARE(l->font().family(), QStringLiteral("Times New Roman"));
        QVERIFY(l->font().bold() && l->font().italic());
        // Either of two sizes is accepted, as the captions do not all share one.
        QVERIFY(l->font().pixelSize() == 15 || l->font().pixelSize() == 16);
    }
}

void TestLabel3D::itemWindowCaptions()
{
    TItemShow window;
    for (const TLabel3D* l : {window.LXP, window.LGP, window.LPage}) {
        QCOMPARE(l->TextStyle(), tsRaised);
        QCOMPARE(l->ColorShadow(), QColor(Qt::black));
        QCOMPARE(l->ColorHighlight(), l->palette().color(QPalette::HighlightedText));
        QCOMPARE(l->FontColor(), QColor(Qt::blue));
        QVERIFY(l->font().bold() && l->font().italic());
    }
    QCOMPARE(window.LXP->text(), QStringLiteral("XP Value:"));
    QCOMPARE(window.LGP->text(), QStringLiteral("GP Value:"));
    QCOMPARE(window.LPage->text(), QStringLiteral("Page:"));
    // The name keeps the label's own colours: maroon, centred, 21 pixels, bold italic.
    const TLabel3D* name = window.Iname;
    QCOMPARE(name->TextStyle(), tsRaised);
    QCOMPARE(name->ColorShadow(), name->palette().color(QPalette::Dark));
    QCOMPARE(name->ColorHighlight(), name->palette().color(QPalette::Light));
    QCOMPARE(name->FontColor(), QColor(128, 0, 0));
    QCOMPARE(name->font().pixelSize(), 21);
    QVERIFY(name->font().bold() && name->font().italic());
    // Tests a single flag, so a vertical alignment set along with it does not matter.
    QVERIFY(name->alignment() & Qt::AlignHCenter);
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestLabel3D)
#include "test_label3d.moc"
