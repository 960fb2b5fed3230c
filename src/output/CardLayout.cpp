// The card sizes, the grid on the page, and an item's text fitted onto one card or continued over several.
#include "CardLayout.h"

#include "ItemText.h"
#include "catalogue/Description.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// There are 25.4 mm in an inch and 72 points in an inch, so a poker card of 63.5 mm comes out as
// 180 points. Everything in this layout is in points from here on.
constexpr double PointsPerMm = 72.0 / 25.4;
// Widths are sums of measured pieces; a hair's breadth of rounding is no overflow.
constexpr double Slack = 1e-6;

// One finished line and its measured width. The width travels with the text, so AddLines, AddBody
// and LayOutCardBack can place or centre the line without measuring it again.
struct TLine
{
    // Words joined by single spaces, whatever run of blanks stood between them in the source. An
    // empty text stands for an empty paragraph.
    AnsiString Text;
    double Width = 0;
};

// Blanks and control characters all part words.
bool IsBlank(char c)
{
    // The cast matters where char is signed: an accented letter such as 0xE9 would be negative,
    // count as below 0x20 and split its word. A no-break space, 0xA0, lies above the limit and so
    // holds its words together.
    return static_cast<unsigned char>(c) <= 0x20;
}

// Greedy breaking for one width, style and size. The constructor measures the space once, and
// Break then adds up word widths, which works because TCardMetrics promises that the widths of
// pieces sum to the width of the whole. A breaker holds no text between calls, so BodyLines uses
// one for all the paragraphs.
class TLineBreaker
{
public:
    TLineBreaker(double width, int style, double size, TCardMetrics& metrics)
        : m_width(width)
        , m_style(style)
        , m_size(size)
        , m_metrics(metrics)
        , m_space(metrics.TextWidth(" ", style, size))
    {
    }

    // Takes word after word: a word joins the open line if a space and the word still fit,
    // otherwise the open line is closed and the word starts the next. With width 100, space 3 and
    // words of 40, 50 and 20, the first two make 93, and the third would make 116 and so goes
    // down. A text of blanks alone gives no lines, which BodyLines relies on to recognise an empty
    // paragraph.
    std::vector<TLine> Break(std::string_view text)
    {
        std::vector<TLine> lines;
        TLine line;
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && IsBlank(text[i]))
                ++i;
            std::size_t end = i;
            while (end < text.size() && !IsBlank(text[end]))
                ++end;
            // Nothing but blanks was left, so trailing blanks add neither a word nor a line.
            if (end == i)
                break;
            std::string_view word = text.substr(i, end - i);
            i = end;
            double w = m_metrics.TextWidth(word, m_style, m_size);
            if (!line.Text.empty()) {
                if (line.Width + m_space + w <= m_width + Slack) {
                    line.Text += ' ';
                    line.Text += word;
                    line.Width += m_space + w;
                    continue;
                }
                lines.push_back(std::move(line));
                // The moved-from line is replaced by a fresh one, so that its old width does not
                // count towards the next.
                line = TLine();
            }
            // A word wider than the line is broken where it must be.
            while (w > m_width + Slack) {
                // At least one character is taken each time round, so the loop ends even when a
                // single character is wider than the line.
                const std::size_t n = FittingPrefix(word);
                const double pieceWidth = m_metrics.TextWidth(word.substr(0, n), m_style, m_size);
                lines.push_back({AnsiString(word.substr(0, n)), pieceWidth});
                word = word.substr(n);
                w -= pieceWidth;
                if (word.empty())
                    break;
                w = m_metrics.TextWidth(word, m_style, m_size);
            }
            // The rest of a broken word stays open as the current line, so the words after it can
            // still join it.
            if (!word.empty())
                line = {AnsiString(word), w};
        }
        if (!line.Text.empty())
            lines.push_back(std::move(line));
        return lines;
    }

private:
    // The most characters from the word's start that fit on a line; one at least.
    std::size_t FittingPrefix(std::string_view word)
    {
        // Adds the widths of single characters, again resting on widths that add up. With
        // characters of 30 on a line of 100, three fit (90) and the fourth would reach 120.
        double sum = 0;
        std::size_t n = 0;
        while (n < word.size()) {
            const double c = m_metrics.TextWidth(word.substr(n, 1), m_style, m_size);
            if (sum + c > m_width + Slack)
                break;
            sum += c;
            ++n;
        }
        return std::max<std::size_t>(n, 1);
    }

    double m_width;
    int m_style;
    double m_size;
    TCardMetrics& m_metrics;
    double m_space;
};

std::vector<TLine> BreakLines(std::string_view text, double width, int style, double size, TCardMetrics& metrics)
{
    return TLineBreaker(width, style, size, metrics).Break(text);
}

// The description's lines at one size: each paragraph broken into lines, an
// empty paragraph an empty line; no empty lines at the end.
std::vector<TLine> BodyLines(const std::vector<AnsiString>& paragraphs, double width, double size,
                             TCardMetrics& metrics)
{
    std::vector<TLine> lines;
    TLineBreaker breaker(width, csRegular, size, metrics);
    for (const AnsiString& paragraph : paragraphs) {
        std::vector<TLine> broken = breaker.Break(paragraph);
        // Break gives nothing for an empty paragraph. The empty line put in its place keeps the
        // gap between paragraphs, and it counts towards the height like any other line.
        if (broken.empty())
            lines.emplace_back();
        for (TLine& line : broken)
            lines.push_back(std::move(line));
    }
    // Trailing empty lines would take up height, and could force smaller type or one more card,
    // without showing anything.
    while (!lines.empty() && lines.back().Text.empty())
        lines.pop_back();
    return lines;
}

// With both values switched off the result is empty. BreakLines then returns no lines, so Heading
// needs no separate case for it.
AnsiString ValuesLine(const TItemRec& item, const TCardOptions& options)
{
    AnsiString line;
    if (options.ShowGP)
        line = ValueText(item.GPValue) + " GP";
    if (options.ShowXP) {
        if (!line.empty())
            line += " \xB7 ";
        // The separator before this is a single byte, since this text is in the store's one-byte
        // encoding and becomes Unicode only when it is painted.
        line += ValueText(item.XPValue) + " XP";
    }
    return line;
}

// An item on one card keeps its bare name. Card 2 of 3 is headed "Name (2/3)", and that longer
// title may wrap onto one more line than the name alone.
AnsiString PartTitle(const TItemRec& item, int part, int parts)
{
    if (parts <= 1)
        return item.Name;
    return item.Name + " (" + std::to_string(part) + "/" + std::to_string(parts) + ")";
}

// A card's heading: its texts and where the description starts.
struct THeading
{
    // These already have their final places on the card, so Face takes them over unchanged and
    // AddBody appends the description behind them.
    std::vector<TCardText> Texts;
    TCardRect Picture;
    double RuleY = 0;
    double BodyTop = 0;
};

// `y` is moved on by one line height per line and comes back as the top of whatever follows. With
// no lines it stays where it was.
void AddLines(std::vector<TCardText>& texts, const std::vector<TLine>& lines, double x, double& y, int style,
              double size, double lineHeight)
{
    for (const TLine& line : lines) {
        texts.push_back({x, y, style, size, line.Text, line.Width});
        y += lineHeight;
    }
}

// The name (with its part number), the kind's picture with the kind's name
// and, on an item's first card, the values and the source; then the rule.
THeading Heading(const TItemRec& item, const TCardOptions& options, const TCardFormat& f, const AnsiString& title,
                 bool first, TCardMetrics& metrics)
{
    THeading h;
    // The text width between the paddings: 180 - 2 * 9 = 162 points on a poker card.
    const double inner = f.Width - 2 * f.Padding;
    double y = f.Padding;
    AddLines(h.Texts, BreakLines(title, inner, csBold, f.TitleSize, metrics), f.Padding, y, csBold, f.TitleSize,
             metrics.LineHeight(csBold, f.TitleSize));
    y += 2;
    h.Picture = {f.Padding, y, f.PictureSide, f.PictureSide};
    const double besideX = f.Padding + f.PictureSide + 4;
    // What is left to the right of the picture. On a poker card the text starts at 9 + 20 + 4 = 33
    // and has 180 - 9 - 33 = 138 points.
    const double beside = f.Width - f.Padding - besideX;
    const double smallHeight = metrics.LineHeight(csItalic, f.SmallSize);
    std::vector<TLine> row = BreakLines(KindPrintName(item.Kind), beside, csItalic, f.SmallSize, metrics);
    if (first) {
        const std::vector<TLine> values
            = BreakLines(ValuesLine(item, options), beside, csRegular, f.SmallSize, metrics);
        double rowY = y;
        AddLines(h.Texts, row, besideX, rowY, csItalic, f.SmallSize, smallHeight);
        AddLines(h.Texts, values, besideX, rowY, csRegular, f.SmallSize, smallHeight);
        // The heading goes on below the picture or below the text beside it, whichever reaches
        // further down, so a long kind name or values line cannot run into what follows.
        y = std::max(y + f.PictureSide, rowY);
    } else {
        double rowY = y;
        AddLines(h.Texts, row, besideX, rowY, csItalic, f.SmallSize, smallHeight);
        y = std::max(y + f.PictureSide, rowY);
    }
    // The source takes the full inner width and adds to the heading's height, so an item's first
    // card can hold fewer description lines than its later ones. That is why the capacity is
    // worked out per card.
    if (first && options.ShowSource && !item.Source.empty()) {
        y += 1;
        AddLines(h.Texts, BreakLines("Source: " + item.Source, inner, csItalic, f.SmallSize, metrics), f.Padding, y,
                 csItalic, f.SmallSize, smallHeight);
    }
    y += 3;
    h.RuleY = y;
    h.BodyTop = y + 4;
    return h;
}

// How many lines of the given height fit in the body of a card whose body
// starts at `top`; one at least, so that every card carries something on.
std::size_t LinesThatFit(const TCardFormat& f, double top, double lineHeight)
{
    const double room = f.Height - f.Padding - top;
    // Rounded down, since a line that fits only in part does not count: 100 points of room at 8.5
    // a line give 11 lines. The slack keeps an exact fit from losing a line to rounding.
    const auto n = static_cast<std::size_t>(std::floor((room + Slack) / lineHeight));
    return std::max<std::size_t>(n, 1);
}

// The heading comes by value: the one-card paths pass a copy of `single`, while the several-card
// path moves its own in. Back keeps its default of false, which marks the face as a front.
TCardFace Face(const TItemRec& item, int itemIndex, int part, int parts, THeading heading, double size)
{
    TCardFace face;
    face.Item = itemIndex;
    face.Kind = item.Kind;
    face.Part = part;
    face.Parts = parts;
    face.BodySize = size;
    face.Picture = heading.Picture;
    face.RuleY = heading.RuleY;
    face.Texts = std::move(heading.Texts);
    return face;
}

void AddBody(TCardFace& face, const std::vector<TLine>& lines, std::size_t from, std::size_t to, double x, double top,
             double size, double lineHeight)
{
    double y = top;
    for (std::size_t i = from; i < to; ++i) {
        // An empty line adds no text but still moves `y` down, which makes the gap between
        // paragraphs.
        if (!lines[i].Text.empty())
            face.Texts.push_back({x, y, csRegular, size, lines[i].Text, lines[i].Width});
        y += lineHeight;
    }
}

// Splits the lines over cards: [start, end) of each card. A card after the
// first does not begin with empty lines.
std::vector<std::pair<std::size_t, std::size_t>> SplitLines(const std::vector<TLine>& lines,
                                                            const std::vector<std::size_t>& capacity)
{
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    std::size_t at = 0;
    // With 25 lines and capacities of 9 and 12 the cards get [0, 9), [9, 21) and [21, 25). Empty
    // lines skipped at the head of a card belong to no range, so the ranges need not touch. No
    // lines at all give no ranges.
    while (at < lines.size()) {
        if (!parts.empty())
            while (at < lines.size() && lines[at].Text.empty())
                ++at;
        if (at >= lines.size())
            break;
        // Cards beyond the last known capacity reuse that one. The caller must pass at least one
        // capacity, and each must be at least 1 or the loop would stand still; LinesThatFit sees
        // to the latter.
        const std::size_t cap = capacity[std::min(parts.size(), capacity.size() - 1)];
        const std::size_t end = std::min(lines.size(), at + cap);
        parts.emplace_back(at, end);
        at = end;
    }
    return parts;
}

} // namespace

TCardFormat CardFormat(TCardSize size)
{
    switch (size) {
    case TCardSize::Tarot:
        // The values follow the member order of TCardFormat: width, height, padding, title, body
        // and small type sizes, then the picture's side. The widths must stay different from one
        // another, because the painting code finds a card's size again by its width.
        return {70 * PointsPerMm, 120 * PointsPerMm, 10, 12, 9, 8, 24};
    case TCardSize::Index:
        return {3 * 72.0, 5 * 72.0, 10, 12, 9.5, 8, 24};
    case TCardSize::Poker:
    default:
        return {63.5 * PointsPerMm, 88.9 * PointsPerMm, 9, 10.5, 8, 7.5, 20};
    }
}

TPageExtent CardPaperExtent(TCardPaper paper)
{
    if (paper == TCardPaper::Letter)
        return {8.5 * 72, 11 * 72};
    return {210 * PointsPerMm, 297 * PointsPerMm};
}

TCardRect TCardGrid::Place(int slot, bool back) const
{
    // The test keeps an empty grid from dividing by zero.
    const int row = Columns > 0 ? slot / Columns : 0;
    int column = Columns > 0 ? slot % Columns : 0;
    // Only the column is mirrored; the row stays. With three columns, slot 3 is row 1, column 0 on
    // the front and row 1, column 2 on the back.
    if (back)
        column = Columns - 1 - column;
    return {Left + column * CardWidth, Top + row * CardHeight, CardWidth, CardHeight};
}

TCardGrid CardGrid(TPageExtent page, TCardSize size)
{
    const TCardFormat f = CardFormat(size);
    TCardGrid grid;
    grid.CardWidth = f.Width;
    grid.CardHeight = f.Height;
    // Both margins come off before counting. Poker cards on A4 leave 595.3 - 28 = 567.3 points
    // across, which gives 3 columns of 180. A page smaller than its margins would give a negative
    // count, which is raised to 0.
    grid.Columns = std::max(0, static_cast<int>(std::floor((page.Width - 2 * CardPageMargin + Slack) / f.Width)));
    grid.Rows = std::max(0, static_cast<int>(std::floor((page.Height - 2 * CardPageMargin + Slack) / f.Height)));
    // Half of what the block leaves over, so the margins on both sides are equal. Three poker
    // columns on Letter leave (612 - 540) / 2 = 36 points.
    grid.Left = (page.Width - grid.Columns * f.Width) / 2;
    grid.Top = (page.Height - grid.Rows * f.Height) / 2;
    return grid;
}

std::vector<AnsiString> CardParagraphs(const TItemRec& item)
{
    // As printed: the paragraphs the stored lines hold, without the display mapping.
    return UnpackParagraphs(item.Desc, false);
}

std::vector<AnsiString> BreakCardLines(std::string_view text, double width, int style, double size,
                                       TCardMetrics& metrics)
{
    std::vector<AnsiString> out;
    for (TLine& line : BreakLines(text, width, style, size, metrics))
        out.push_back(std::move(line.Text));
    return out;
}

// Tries the body size, then searches the smaller sizes, and only then spreads the text over
// several cards at the floor size. The result holds at least one card, even for an item without a
// description.
std::vector<TCardFace> LayOutItemCards(const TItemRec& item, int itemIndex, const TCardOptions& options,
                                       TCardMetrics& metrics)
{
    const TCardFormat f = CardFormat(options.Size);
    const double inner = f.Width - 2 * f.Padding;
    const std::vector<AnsiString> paragraphs = CardParagraphs(item);

    // One card: the largest size from the body size down to the floor at
    // which the whole description fits. Fewer lines fit as the type grows,
    // so the sizes are searched by halves.
    const THeading single = Heading(item, options, f, item.Name, true, metrics);
    // Largest first: a poker card gives 8, 7.5, 7, 6.5 and 6. The slack keeps the floor size
    // itself in the list.
    std::vector<double> sizes;
    for (double s = f.BodySize; s >= CardFloorSize - Slack; s -= CardSizeStep)
        sizes.push_back(s);
    // Leaves the broken lines in `lines` whether they fit or not, so that a successful try need
    // not be broken again. The room is measured below the heading of a single card, which has no
    // part number.
    const auto fits = [&](double size, std::vector<TLine>& lines) {
        lines = BodyLines(paragraphs, inner, size, metrics);
        const double lineHeight = metrics.LineHeight(csRegular, size);
        return lines.size() * lineHeight <= f.Height - f.Padding - single.BodyTop + Slack;
    };
    std::vector<TLine> lines;
    if (fits(sizes.front(), lines)) {
        TCardFace face = Face(item, itemIndex, 1, 1, single, sizes.front());
        AddBody(face, lines, 0, lines.size(), f.Padding, single.BodyTop, sizes.front(),
                metrics.LineHeight(csRegular, sizes.front()));
        return {std::move(face)};
    }
    // The body size has just failed, so the search starts at index 1. For the five poker sizes it
    // tries index 3 (6.5) first, then moves to larger type if that fits and to smaller if not, in
    // three tries at the most.
    std::size_t low = 1; // sizes[low - 1] does not fit
    std::size_t high = sizes.size(); // sizes[high] fits, if below the end
    std::vector<TLine> best;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        std::vector<TLine> tried;
        if (fits(sizes[mid], tried)) {
            high = mid;
            // `best` is kept in step with `high`, so it holds the lines broken for sizes[high]
            // when the search ends.
            best = std::move(tried);
        } else {
            low = mid + 1;
        }
    }
    if (high < sizes.size()) {
        if (best.empty())
            fits(sizes[high], best);
        TCardFace face = Face(item, itemIndex, 1, 1, single, sizes[high]);
        AddBody(face, best, 0, best.size(), f.Padding, single.BodyTop, sizes[high],
                metrics.LineHeight(csRegular, sizes[high]));
        return {std::move(face)};
    }

    // Several cards at the floor size. The part numbers in the headings
    // depend on the count of cards, which depends on the headings' height:
    // counted again until the count holds.
    const double size = sizes.back();
    const double lineHeight = metrics.LineHeight(csRegular, size);
    // The lines do not depend on the part numbers, so they are broken once here. The rounds below
    // only deal them out anew.
    lines = BodyLines(paragraphs, inner, size, metrics);
    // The text did not fit one card, so the count starts at two.
    int parts = 2;
    std::vector<THeading> headings;
    std::vector<std::pair<std::size_t, std::size_t>> split;
    for (int round = 0;; ++round) {
        headings.clear();
        std::vector<std::size_t> capacity;
        // A heading for each card of the guess and one more, for the cards past it.
        for (int part = 1; part <= parts + 1; ++part) {
            // A title going from "Name (1/9)" to "Name (1/10)" may wrap onto another line and
            // leave less room for the description, so headings and capacities are built anew for
            // each guess.
            headings.push_back(Heading(item, options, f, PartTitle(item, part, parts), part == 1, metrics));
            capacity.push_back(LinesThatFit(f, headings.back().BodyTop, lineHeight));
        }
        split = SplitLines(lines, capacity);
        // Stops once the guessed cards hold all the lines. If the first guess of 2 gives ranges
        // for 3 cards, the next round uses headings of the form "(k/3)". The guess only ever
        // grows, and the limit on rounds bounds the work.
        if (static_cast<int>(split.size()) <= parts || round >= 8)
            break;
        parts = static_cast<int>(split.size());
    }
    // Without description lines there are no ranges, but the item still gets one card with its
    // heading.
    const int counted = std::max<int>(1, static_cast<int>(split.size()));
    std::vector<TCardFace> faces;
    for (int part = 1; part <= counted; ++part) {
        // Named again when there are fewer cards than guessed: a shorter part
        // number never makes a heading taller.
        THeading heading = counted == parts
            ? headings[static_cast<std::size_t>(part - 1)]
            : Heading(item, options, f, PartTitle(item, part, counted), part == 1, metrics);
        const double top = heading.BodyTop;
        TCardFace face = Face(item, itemIndex, part, counted, std::move(heading), size);
        if (!split.empty()) {
            const auto [from, to] = split[static_cast<std::size_t>(part - 1)];
            AddBody(face, lines, from, to, f.Padding, top, size, lineHeight);
        }
        faces.push_back(std::move(face));
    }
    return faces;
}

TCardFace LayOutCardBack(const TItemRec& item, int itemIndex, const TCardOptions& options, TCardMetrics& metrics)
{
    const TCardFormat f = CardFormat(options.Size);
    const double inner = f.Width - 2 * f.Padding;
    // A back text from the options is the same for all items; otherwise the item's name is used,
    // without a part number even when the item has several cards.
    const AnsiString& text = options.BackText.empty() ? item.Name : options.BackText;
    TCardFace face;
    face.Item = itemIndex;
    face.Kind = item.Kind;
    face.Back = true;
    // The picture is limited by both width and height. On a poker card that is min(121.5, 113.4),
    // so the height decides; on a tarot card the width does.
    double side = std::min(inner * 0.75, f.Height * 0.45);
    const double pictureTop = f.Height * 0.16;
    // The text under the picture at the title size, smaller when it does not
    // fit; at the floor the picture gives way.
    std::vector<TLine> lines;
    double size = f.TitleSize + 2;
    double lineHeight = 0;
    for (;; size -= CardSizeStep) {
        lines = BreakLines(text, inner, csBold, size, metrics);
        lineHeight = metrics.LineHeight(csBold, size);
        const double room = f.Height - f.Padding - (pictureTop + side + 8);
        if (lines.size() * lineHeight <= room + Slack)
            break;
        if (size - CardSizeStep < CardFloorSize - Slack) {
            // The floor is reached, so the text keeps its size and the picture gets what height is
            // left, down to 0. PaintFace draws no picture of width 0.
            side = std::max(0.0, f.Height - f.Padding - 8 - pictureTop - lines.size() * lineHeight);
            break;
        }
    }
    face.Picture = {(f.Width - side) / 2, pictureTop, side, side};
    // Uses the side as it stands after any shrinking, so the text moves up with the picture's
    // lower edge.
    double y = pictureTop + side + 8;
    for (const TLine& line : lines) {
        face.Texts.push_back({(f.Width - line.Width) / 2, y, csBold, size, line.Text, line.Width});
        y += lineHeight;
    }
    return face;
}

TCardDeck LayOutCardDeck(const std::vector<const TItemRec*>& items, const TCardOptions& options, TPageExtent page,
                         TCardMetrics& metrics, const TCardsStep& step)
{
    TCardDeck deck;
    deck.Grid = CardGrid(page, options.Size);
    // Indexes of the front faces. Back faces are appended to the same vector further down, so a
    // card's number and its face index need not agree.
    std::vector<int> fronts;
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (TCardFace& face : LayOutItemCards(*items[i], static_cast<int>(i), options, metrics)) {
            fronts.push_back(static_cast<int>(deck.Faces.size()));
            deck.Faces.push_back(std::move(face));
        }
        if (step)
            step(static_cast<int>(i) + 1, static_cast<int>(items.size()));
    }
    deck.Cards = static_cast<int>(fronts.size());
    const int perPage = deck.Grid.PerPage();
    // The faces and the card count are already filled in here, so the caller still learns how many
    // cards there would be. Going on would leave the page loop with a step of 0.
    if (perPage == 0)
        return deck;
    // Ten fronts at nine to a page make slots 0 to 8 and then a second page with one card; with
    // backs that is four pages.
    for (std::size_t first = 0; first < fronts.size(); first += static_cast<std::size_t>(perPage)) {
        const std::size_t last = std::min(fronts.size(), first + static_cast<std::size_t>(perPage));
        TCardPage front;
        for (std::size_t i = first; i < last; ++i)
            front.Slots.push_back({fronts[i], deck.Grid.Place(static_cast<int>(i - first), false)});
        deck.Pages.push_back(std::move(front));
        if (!options.Backs)
            continue;
        TCardPage back;
        back.Back = true;
        for (std::size_t i = first; i < last; ++i) {
            const TCardFace& of = deck.Faces[static_cast<std::size_t>(fronts[i])];
            // The back is finished before the vector grows, which may move the faces and leave
            // `of` dangling. `of` must not be used after this statement. Cards that continue an
            // item each get a back of their own.
            deck.Faces.push_back(LayOutCardBack(*items[static_cast<std::size_t>(of.Item)], of.Item, options, metrics));
            back.Slots.push_back(
                {static_cast<int>(deck.Faces.size()) - 1, deck.Grid.Place(static_cast<int>(i - first), true)});
        }
        deck.Pages.push_back(std::move(back));
    }
    return deck;
}
