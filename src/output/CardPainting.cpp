// The card typeface measured on a fine reference device, the cards and their cut marks painted page by page, the
// PDF file written safely, the preview drawn, and the entry point hoardex-tool loads.
#include "CardPainting.h"

#include "CardsLibrary.h"
#include "ItemText.h"
#include "KindPictures.h"
#include "catalogue/Cp1252.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace {

// The layout is measured once, on a device of this resolution, whatever it
// is drawn on: the printer, the PDF file and the preview show the same lines.
constexpr int ReferenceDpi = 1200;

// Both the measuring and the painting take their fonts from here. A setting changed for only one
// of them would make the painted text differ in width from the measured lines.
QFont CardFont(int style, double size)
{
    QFont font(QString::fromLatin1(PrintTypeface));
    font.setPointSizeF(size);
    font.setBold(style == csBold || style == csBoldItalic);
    font.setItalic(style == csItalic || style == csBoldItalic);
    // Widths that add up, and that scale with the size: no kerning, no hinting.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Sizes go into the key as whole hundredths of a point, 7.5 as 750, so tiny differences between
// doubles do not create a second font for the same size.
std::pair<int, int> FontKey(int style, double size)
{
    return {style, static_cast<int>(std::lround(size * 100))};
}

// Measures on a one-pixel image that claims the reference resolution, and returns points. Fonts
// and text widths are kept for the object's life, which pays off because the layout measures the
// same words over and over while it tries type sizes.
class TQtCardMetrics final : public TCardMetrics
{
public:
    TQtCardMetrics()
        : m_reference(1, 1, QImage::Format_RGB32)
    {
        // An image stores its resolution in dots per metre: 1200 / 0.0254 rounds to 47244. It is
        // set before the first font is made, because font metrics take their scale from the device
        // they are created for.
        const int dotsPerMetre = static_cast<int>(std::lround(ReferenceDpi / 0.0254));
        m_reference.setDotsPerMeterX(dotsPerMetre);
        m_reference.setDotsPerMeterY(dotsPerMetre);
        // Taken from the resolution the image reports rather than from the constant. At 1200 dots
        // per inch one dot is 0.06 points.
        m_toPoints = 72.0 / m_reference.logicalDpiX();
    }

    double TextWidth(std::string_view text, int style, double size) override
    {
        TFont& font = Font(style, size);
        // The cache owns a copy of the text, since the view may point into a string that is gone
        // by the next call. A new entry starts at 0 and is filled in right below.
        const auto [it, added] = font.Widths.try_emplace(std::string(text), 0.0);
        if (added)
            it->second = font.Metrics.horizontalAdvance(AnsiToUnicode(text)) * m_toPoints;
        return it->second;
    }

    double LineHeight(int style, double size) override { return Font(style, size).Metrics.lineSpacing() * m_toPoints; }

private:
    struct TFont
    {
        explicit TFont(const QFont& font, QPaintDevice* device)
            : Metrics(font, device)
        {
        }
        QFontMetricsF Metrics;
        // Widths in points, already converted. They belong to this one style and size, so the text
        // alone is enough as the key.
        std::unordered_map<std::string, double> Widths;
    };

    // Creates the font at its first use. The returned reference stays good while other fonts are
    // added, because the font lives behind its own pointer.
    TFont& Font(int style, double size)
    {
        const auto key = FontKey(style, size);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end())
            it = m_fonts.emplace(key, std::make_unique<TFont>(CardFont(style, size), &m_reference)).first;
        return *it->second;
    }

    QImage m_reference;
    double m_toPoints = 0;
    std::map<std::pair<int, int>, std::unique_ptr<TFont>> m_fonts;
};

const QColor Ink(0x1a, 0x14, 0x0e);
const QColor Frame(0xb8, 0xa8, 0x88);
const QColor Rule(0x8a, 0x7a, 0x5c);
const QColor CutMark(0x60, 0x60, 0x60);

// Paints pages of a deck with a painter whose device is `dpi` dots per inch;
// every measure of the layout is in points from the sheet's top left corner.
class TCardPainter
{
public:
    // The scale is read once, so the device's resolution must be set before this is constructed.
    // At 1200 dots per inch a point is 16.67 dots, and a poker card 3000 dots wide.
    explicit TCardPainter(QPainter& painter)
        : m_painter(painter)
        , m_scale(painter.device()->logicalDpiX() / 72.0)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }

    void PaintPage(const TCardDeck& deck, const TCardPage& page)
    {
        for (const TCardSlot& slot : page.Slots)
            PaintFace(deck.Faces[static_cast<std::size_t>(slot.Face)], slot.Place);
        // Marks come after the cards, so they lie on top of anything painted near a corner.
        PaintCutMarks(deck.Grid, page);
    }

private:
    QPointF At(double x, double y) const { return {x * m_scale, y * m_scale}; }
    QRectF Rect(double x, double y, double w, double h) const
    {
        return {x * m_scale, y * m_scale, w * m_scale, h * m_scale};
    }
    QPen Pen(const QColor& colour, double widthPoints) const
    {
        QPen pen(colour, widthPoints * m_scale);
        // Qt's default cap is square and would lengthen each line by half the pen's width at both
        // ends; a flat cap ends exactly at the given points.
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    void PaintFace(const TCardFace& face, const TCardRect& place)
    {
        m_painter.setPen(Pen(Frame, 0.5));
        m_painter.setBrush(Qt::NoBrush);
        // The frame stands 3 points inside the cut line. Cards lie edge to edge, so neighbouring
        // frames are 6 points apart and the cut runs midway between them.
        m_painter.drawRoundedRect(Rect(place.X + 3, place.Y + 3, place.Width - 6, place.Height - 6), 6 * m_scale,
                                  6 * m_scale);
        // An unknown kind or an unreadable picture gives null, and a back whose text needed all
        // the room has width 0. In both cases the card is painted without a picture.
        if (QSvgRenderer* picture = Picture(face.Kind); picture && face.Picture.Width > 0)
            picture->render(
                &m_painter,
                Rect(place.X + face.Picture.X, place.Y + face.Picture.Y, face.Picture.Width, face.Picture.Height));
        if (face.RuleY >= 0) {
            m_painter.setPen(Pen(Rule, 0.4));
            // The face does not carry the padding, so the format is found again from the width of
            // the place.
            const TCardFormat f = CardFormat(SizeOf(place));
            m_painter.drawLine(At(place.X + f.Padding, place.Y + face.RuleY),
                               At(place.X + place.Width - f.Padding, place.Y + face.RuleY));
        }
        // Text is drawn in the pen's colour, so this must follow the frame and the rule, which set
        // pens of their own.
        m_painter.setPen(Ink);
        for (const TCardText& text : face.Texts) {
            const QFontMetricsF& metrics = SetFont(text.Style, text.Size);
            const QPointF at = At(place.X + text.X, place.Y + text.Y);
            // The layout gives the top of a line but drawText wants the baseline, so the ascent is
            // added. It is already in device units, because these metrics were made for the
            // painter's device, and must not be scaled again.
            m_painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), AnsiToUnicode(text.Text));
        }
    }

    // Short lines on the cut lines out in the margin where a card's corner
    // lies on the block's edge, and a small cross where four cards meet.
    void PaintCutMarks(const TCardGrid& grid, const TCardPage& page)
    {
        // In points. Gap and length together are 11, less than the 14 of CardPageMargin, so the
        // marks stay on the sheet. Raising either needs a look at that margin.
        constexpr double Gap = 3;
        constexpr double Length = 8;
        constexpr double Arm = 3;
        const double left = grid.Left;
        const double top = grid.Top;
        // The edges come from the whole grid rather than from the filled slots, so a page with few
        // cards is marked against the same block as a full one.
        const double right = grid.Left + grid.Columns * grid.CardWidth;
        const double bottom = grid.Top + grid.Rows * grid.CardHeight;
        std::set<std::pair<long, long>> corners;
        // Neighbouring cards reach their shared corner by different sums, which may differ in the
        // last bits. Rounded to thousandths of a point they give the same key, and the corner is
        // marked once.
        const auto key = [](double v) { return std::lround(v * 1000); };
        std::vector<QPointF> points;
        for (const TCardSlot& slot : page.Slots) {
            const TCardRect& r = slot.Place;
            for (const auto& [x, y] : {std::pair {r.X, r.Y}, std::pair {r.X + r.Width, r.Y},
                                       std::pair {r.X, r.Y + r.Height}, std::pair {r.X + r.Width, r.Y + r.Height}})
                if (corners.emplace(key(x), key(y)).second)
                    points.emplace_back(x, y);
        }
        m_painter.setPen(Pen(CutMark, 0.3));
        // Compares with a tolerance for the same reason: an outer corner missed by a rounding
        // error would get a cross instead of its margin marks.
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-3; };
        for (const QPointF& p : points) {
            const double x = p.x();
            const double y = p.y();
            const bool onLeft = near(x, left);
            const bool onRight = near(x, right);
            const bool onTop = near(y, top);
            const bool onBottom = near(y, bottom);
            // The tests are independent, so a corner of the block gets two marks, one along each
            // cut line, while a corner in the middle of an edge gets one.
            if (onLeft)
                m_painter.drawLine(At(x - Gap - Length, y), At(x - Gap, y));
            if (onRight)
                m_painter.drawLine(At(x + Gap, y), At(x + Gap + Length, y));
            if (onTop)
                m_painter.drawLine(At(x, y - Gap - Length), At(x, y - Gap));
            if (onBottom)
                m_painter.drawLine(At(x, y + Gap), At(x, y + Gap + Length));
            if (!onLeft && !onRight && !onTop && !onBottom) {
                m_painter.drawLine(At(x - Arm, y), At(x + Arm, y));
                m_painter.drawLine(At(x, y - Arm), At(x, y + Arm));
            }
        }
    }

    // The card size of a place, from its measures.
    static TCardSize SizeOf(const TCardRect& place)
    {
        // The place's width was copied from CardFormat by way of the grid, and the three widths of
        // 180, about 198.4 and 216 points are far enough apart to tell the sizes.
        for (const TCardSize size : {TCardSize::Poker, TCardSize::Tarot, TCardSize::Index})
            if (std::abs(CardFormat(size).Width - place.Width) < 1e-6)
                return size;
        return TCardSize::Poker;
    }

    // Makes the font current and returns its metrics for the painter's own device, not the
    // reference device. Fonts are kept, so a page of many lines creates each style and size once.
    const QFontMetricsF& SetFont(int style, double size)
    {
        const auto key = FontKey(style, size);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            const QFont font = CardFont(style, size);
            it = m_fonts.emplace(key, std::make_pair(font, QFontMetricsF(font, m_painter.device()))).first;
        }
        // Setting the font is skipped when it is already current. This holds only as long as the
        // painter's font is set nowhere else while this object is in use.
        if (key != m_currentFont) {
            m_painter.setFont(it->second.first);
            m_currentFont = key;
        }
        return it->second.second;
    }

    QSvgRenderer* Picture(int kind)
    {
        // The kind is used as an index into an array of KindCount entries, so it must be checked
        // first.
        if (!IsValidKind(kind))
            return nullptr;
        std::unique_ptr<QSvgRenderer>& renderer = m_pictures[static_cast<std::size_t>(kind)];
        // A picture is loaded at its first use and kept for the later cards. One that turns out
        // invalid is kept too, and is not loaded again for the next card of that kind.
        if (!renderer) {
            renderer = std::make_unique<QSvgRenderer>(KindPictureSvg(kind));
            renderer->setAspectRatioMode(Qt::KeepAspectRatio);
        }
        return renderer->isValid() ? renderer.get() : nullptr;
    }

    QPainter& m_painter;
    double m_scale;
    std::map<std::pair<int, int>, std::pair<QFont, QFontMetricsF>> m_fonts;
    // Matches no real style, so the first text sets the font.
    std::pair<int, int> m_currentFont {-1, -1};
    std::array<std::unique_ptr<QSvgRenderer>, KindCount> m_pictures;
};

QString NoRoomMessage()
{
    return QStringLiteral("The cards do not fit on the page.");
}

TCardsResult PaintDeck(QPainter& painter, QPagedPaintDevice& device, const TCardDeck& deck, const TCardsStep& step)
{
    TCardsResult result;
    result.Cards = deck.Cards;
    TCardPainter cards(painter);
    for (std::size_t p = 0; p < deck.Pages.size(); ++p) {
        // Beginning the painter has already opened the first page, so a new one is asked for only
        // from the second on; asking at p = 0 would leave a blank sheet in front.
        if (p > 0 && !device.newPage()) {
            result.Error = QStringLiteral("A new page could not be started.");
            return result;
        }
        cards.PaintPage(deck, deck.Pages[p]);
        // Counted after painting, so when a later page cannot be started the result still tells
        // how many were painted.
        ++result.Pages;
        if (step)
            step(result.Pages, static_cast<int>(deck.Pages.size()));
    }
    return result;
}

QPageSize PaperPageSize(TCardPaper paper)
{
    return QPageSize(paper == TCardPaper::Letter ? QPageSize::Letter : QPageSize::A4);
}

} // namespace

TPageExtent DevicePageExtent(const QPagedPaintDevice& device)
{
    // The full sheet, not the printable area, since the layout counts from the sheet's corner and
    // keeps its own margin.
    const QRectF full = device.pageLayout().fullRectPoints();
    return {full.width(), full.height()};
}

TCardsResult PaintCards(QPagedPaintDevice& device, const std::vector<const TItemRec*>& items,
                        const TCardOptions& options, const TCardsStep& step)
{
    // The layout takes the first half of the steps, the pages the second.
    const int half = static_cast<int>(std::max<std::size_t>(items.size(), 1));
    TCardsStep laidOut;
    TCardsStep painted;
    if (step) {
        // Both halves are scaled to the item count. With 10 items and 3 pages the total is 20:
        // four items laid out report 4, the first page painted reports 10 + 10 / 3 = 13, the last
        // 20. The lambdas refer to `step`, which is fine because they are used only within this
        // call.
        laidOut = [&step, half](int done, int total) { step(done * half / std::max(total, 1), 2 * half); };
        painted = [&step, half](int done, int total) { step(half + done * half / std::max(total, 1), 2 * half); };
    }
    TQtCardMetrics metrics;
    // Laid out with the reference metrics rather than the device's own, so the line breaks do not
    // depend on where the cards are painted.
    const TCardDeck deck = LayOutCardDeck(items, options, DevicePageExtent(device), metrics, laidOut);
    // Tested before the painter begins, so no print job is started for a page that holds no card.
    if (deck.Grid.PerPage() == 0)
        return {NoRoomMessage(), deck.Cards, 0};
    QPainter painter;
    if (!painter.begin(&device))
        return {QStringLiteral("The print job could not be started."), deck.Cards, 0};
    TCardsResult result = PaintDeck(painter, device, deck, painted);
    // Ending can fail too, when the last output is flushed. An error from painting is kept, as it
    // came first.
    if (!painter.end() && result.Error.isEmpty())
        result.Error = QStringLiteral("The printer could not print the pages.");
    return result;
}

TCardsResult WriteCardsPdf(const QString& fileName, const std::vector<const TItemRec*>& items,
                           const TCardOptions& options, TCardPaper paper, const TCardsStep& step)
{
    // QSaveFile writes to a temporary file and puts it in place of the target at commit. Until
    // then an existing file of that name stays as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return {QStringLiteral("%1 could not be written: %2").arg(fileName, file.errorString()), 0, 0};
    TCardsResult result;
    {
        // The writer lives in its own block, so it is gone before the file below it is committed
        // or cancelled.
        QPdfWriter writer(&file);
        writer.setResolution(ReferenceDpi);
        writer.setCreator(QStringLiteral("Hoardex"));
        writer.setTitle(QStringLiteral("Item cards"));
        // Zero margins put the painter's origin at the corner of the sheet, which is where the
        // layout counts from. A margin here would shift all the cards.
        writer.setPageLayout(QPageLayout(PaperPageSize(paper), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        result = PaintCards(writer, items, options, step);
    }
    if (!result.Error.isEmpty()) {
        // Drops the temporary file, so a failed run does not replace an earlier PDF.
        file.cancelWriting();
        return result;
    }
    if (!file.commit())
        result.Error = QStringLiteral("%1 could not be written: %2").arg(fileName, file.errorString());
    return result;
}

QImage CardsPreview(const std::vector<const TItemRec*>& items, const TCardOptions& options, TPageExtent page, int width,
                    int* cards)
{
    // Only the first page's items are laid out: each item takes a card at least.
    TQtCardMetrics metrics;
    const int perPage = CardGrid(page, options.Size).PerPage();
    // A page with no room gives perPage 0 and so an empty list. The deck then has no pages, and
    // the caller gets a white image and a count of 0.
    const std::vector<const TItemRec*> first(
        items.begin(), items.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(items.size()), perPage));
    const TCardDeck deck = LayOutCardDeck(first, options, page, metrics);
    // The picture is a few dots per point; it is painted as if it were as fine
    // as the reference device and scaled down, so that every glyph stands
    // where it stands on paper (a coarse device's rounded glyph widths would
    // lengthen the lines).
    const double dotsPerPoint = width / page.Width;
    QImage image(width, static_cast<int>(std::ceil(page.Height * dotsPerPoint)), QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::lround(ReferenceDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    if (cards)
        *cards = deck.Pages.empty() ? 0 : static_cast<int>(deck.Pages.front().Slots.size());
    if (deck.Pages.empty())
        return image;
    QPainter painter(&image);
    // TCardPainter multiplies by the claimed resolution, 1200 / 72. This factor takes that out
    // again and puts dotsPerPoint in its place, so a point ends up as dotsPerPoint pixels.
    const double scale = dotsPerPoint * 72.0 / image.logicalDpiX();
    painter.scale(scale, scale);
    TCardPainter(painter).PaintPage(deck, deck.Pages.front());
    return image;
}

// C linkage keeps the name plain, so the library's loader can look it up. Returns 0 on success and
// 1 on failure, with the reason in request->Error when there is a request to hold it.
extern "C" __attribute__((visibility("default"))) int HoardexWriteCardsPdf(TCardsPdfRequest* request)
{
    // The version is compared before the file name, items and options are read, because a caller
    // built with another layout of the structure would have them in other places.
    if (!request || request->Version != CardsRequestVersion) {
        if (request)
            request->Error = QStringLiteral("The cards library does not belong to this hoardex-tool.");
        return 1;
    }
    // Fonts need a GUI application; a tool has none until it writes cards.
    static int argc = 1;
    // Qt keeps references to argc and argv for as long as the application object lives, so these
    // are static rather than temporaries.
    static char name[] = "hoardex-tool";
    static char* argv[] = {name, nullptr};
    // Stays empty when the program already has an application. Otherwise it owns one until this
    // function returns, which covers all the font and painting work below.
    std::unique_ptr<QGuiApplication> own;
    if (!QCoreApplication::instance()) {
        // A platform chosen by the user is respected; otherwise "offscreen" lets the cards be
        // drawn on a machine without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        own = std::make_unique<QGuiApplication>(argc, argv);
    } else if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Qt allows one application object per process, so a GUI one cannot be added beside an
        // existing console one.
        request->Error = QStringLiteral("Cards can only be drawn in a program with a GUI application.");
        return 1;
    }
    const TCardsResult result = WriteCardsPdf(request->FileName, request->Items, request->Options, request->Paper);
    // Copied on failure as well, so the caller sees the message together with the counts reached.
    request->Error = result.Error;
    request->Cards = result.Cards;
    request->Pages = result.Pages;
    return result.Error.isEmpty() ? 0 : 1;
}
