// Item cards to print and cut: card sizes, the grid of cards on a page, and the fitting of an item's text onto
// one card or several, against a measuring interface.
#pragma once

#include "catalogue/ItemRec.h"

#include <functional>
#include <string_view>
#include <vector>

// The type styles of a card's texts, all in the card typeface.
enum TCardStyle : int { csRegular = 0, csBold = 1, csItalic = 2, csBoldItalic = 3 };

// The card sizes, portrait: poker 63.5 x 88.9 mm, tarot 70 x 120 mm, index
// card 3 x 5 in.
enum class TCardSize { Poker, Tarot, Index };

// A card size's measures and type sizes, in points (1/72 in).
struct TCardFormat
{
    double Width = 0;
    double Height = 0;
    double Padding = 0; // from the card's edge to its text
    double TitleSize = 0; // the name, bold
    double BodySize = 0; // the description, before it steps down
    double SmallSize = 0; // kind, values and source, italic
    double PictureSide = 0; // the kind's picture beside the kind's name
};

TCardFormat CardFormat(TCardSize size);

// The smallest type the description steps down to, and the step.
constexpr double CardFloorSize = 6.0;
constexpr double CardSizeStep = 0.5;
// The least margin left round the cards on a page, room for the cut marks.
constexpr double CardPageMargin = 14.0;

// A4 and Letter, in points.
enum class TCardPaper { A4, Letter };
struct TPageExtent
{
    double Width = 0;
    double Height = 0;
};
TPageExtent CardPaperExtent(TCardPaper paper);

struct TCardOptions
{
    TCardSize Size = TCardSize::Poker;
    bool ShowGP = true;
    bool ShowXP = true;
    bool ShowSource = false;
    bool Backs = false;
    // The text on every back; the item's name when empty.
    AnsiString BackText;
};

// What the card layout needs of the printer: the widths and line heights of
// the card typeface ("Times New Roman") in points. Text is the store's
// single-byte text. Widths add up: the width of a text is the sum of the
// widths of its pieces (the printer side turns kerning off for that).
class TCardMetrics
{
public:
    virtual ~TCardMetrics() = default;
    virtual double TextWidth(std::string_view text, int style, double pointSize) = 0;
    // From the top of one line to the top of the next.
    virtual double LineHeight(int style, double pointSize) = 0;
};

struct TCardRect
{
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
};

// One line of text on a card: its top left corner from the card's top left
// corner, its type and its measured width, all in points.
struct TCardText
{
    double X = 0;
    double Y = 0;
    int Style = csRegular;
    double Size = 0;
    AnsiString Text;
    double Width = 0;
};

// One side of one card.
struct TCardFace
{
    int Item = 0; // index into the items laid out
    int Kind = 0;
    int Part = 1; // this card of Parts cards of the item
    int Parts = 1;
    bool Back = false;
    double BodySize = 0; // the description's type size (0 on a back)
    TCardRect Picture; // the kind's picture
    double RuleY = -1; // the rule under the heading; none below 0
    std::vector<TCardText> Texts;
};

// The cards on a page: as many columns and rows as fit inside the margin,
// the block centred on the page, the cards edge to edge.
struct TCardGrid
{
    int Columns = 0;
    int Rows = 0;
    double Left = 0;
    double Top = 0;
    double CardWidth = 0;
    double CardHeight = 0;

    int PerPage() const { return Columns * Rows; }
    // The place of the card in slot `slot` (row by row). On a back page the
    // columns are mirrored, so that with a long-edge flip each back lies
    // behind its front.
    TCardRect Place(int slot, bool back) const;
};

TCardGrid CardGrid(TPageExtent page, TCardSize size);

struct TCardSlot
{
    int Face = 0; // index into the deck's faces
    TCardRect Place;
};

struct TCardPage
{
    bool Back = false;
    std::vector<TCardSlot> Slots;
};

// Every card of the items, and the pages they go on: a page of fronts, then
// (with backs) the page of their backs, and so on.
struct TCardDeck
{
    TCardGrid Grid;
    std::vector<TCardFace> Faces;
    std::vector<TCardPage> Pages;
    int Cards = 0; // fronts
};

// The fronts of one item's cards. The description goes on at the card's body
// size; when it does not fit one card, the size steps down to the floor; when
// it does not fit even then, it goes on over further cards of the item, each
// headed "Name (k/n)". A line breaks between words; a word wider than the
// card is broken where it must be. No text leaves the card.
std::vector<TCardFace> LayOutItemCards(const TItemRec& item, int itemIndex, const TCardOptions& options,
                                       TCardMetrics& metrics);

// The back of a card: the kind's picture large and the text below it.
TCardFace LayOutCardBack(const TItemRec& item, int itemIndex, const TCardOptions& options, TCardMetrics& metrics);

// How far a long card job has come: `done` of `total` steps (for a gauge).
using TCardsStep = std::function<void(int done, int total)>;

// Every item's cards, and the pages for a page of the given size. A page on
// which no card fits gives a deck with no pages. `step`, when given, is told
// after each item is laid out (done of the number of items).
TCardDeck LayOutCardDeck(const std::vector<const TItemRec*>& items, const TCardOptions& options, TPageExtent page,
                         TCardMetrics& metrics, const TCardsStep& step = {});

// The paragraphs of a description as the card sets them: stored lines that
// end in a blank go on in the next, as wherever a description is shown.
std::vector<AnsiString> CardParagraphs(const TItemRec& item);

// Breaks text into lines of at most `width` points, between words (runs of
// blanks); a word wider than a line is broken at the last character that
// fits, and a line holds at least one character.
std::vector<AnsiString> BreakCardLines(std::string_view text, double width, int style, double size,
                                       TCardMetrics& metrics);
