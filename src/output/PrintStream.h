// The print stream: text laid out on the pages of a print job as a line printer that measures its text.
#pragma once

#include <string_view>

// Printed text styles, as PrintLine and PrintField take them.
enum TPrintStyle : int { psRegular = 0, psBold = 1, psItalic = 2, psBoldItalic = 3 };

// The size of a piece of text as the device draws it, in device units.
struct TTextExtent
{
    int Width = 0;
    int Height = 0;
};

// What the print stream needs of a printer: measuring and drawing text in the
// current font, the page's printable size and ejecting a page. The printer
// path implements it with QPainter and QFontMetrics on the printer; tests use
// fixed metrics. Text is the store's single-byte text, one byte a character.
class TPrintDevice
{
public:
    virtual ~TPrintDevice() = default;
    // Every piece of printed text is in "Times New Roman" at a size in points.
    virtual void SetFont(int style, int pointSize) = 0;
    // The text's width and height in the current font. The height is the
    // font's height, whatever the text (an empty text included).
    virtual TTextExtent Measure(std::string_view text) = 0;
    // The height of one line of the current font, for a line with nothing drawn.
    virtual int CharHeight() = 0;
    virtual int AverageCharWidth() = 0;
    // The printable area, whose top left corner is (0, 0).
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;
    // Draws the text with its top left corner at (x, y).
    virtual void DrawText(int x, int y, std::string_view text) = 0;
    // Finishes the page and starts the next one.
    virtual void NewPage() = 0;
};

// Lays text out on the pages of a print job as a line printer that measures
// its text: a position (X, Y) from the top left of the printable area and
// the height H of the line being written.
//
// - A piece of text that does not fit in the width left is shortened from its
//   end until it fits; the rest goes on at the start of the next line. When
//   what fits holds a blank, the line breaks after its last blank instead, so
//   that the word that did not fit starts the next line (a word that begins
//   the piece after an earlier blank or tab of the line moves down whole).
//   Only a word wider than the whole line is broken inside, at the last
//   character that fits. A character wider than the page is drawn on a line
//   of its own rather than never.
// - Drawing a piece of height h > H makes H = h + 2.
// - Ending a line moves Y down by H (or by the font's height on a line with
//   nothing drawn) and starts a new page when Y > page height - 2H.
// - A line that would start below the page's bottom edge (as after a run of
//   empty lines) starts on the next page instead of being cut off.
// - Tab moves to the next tab stop (eight average characters), form feed
//   starts a new page, line feed ends the line, carriage return does nothing.
class TPrintStream
{
public:
    explicit TPrintStream(TPrintDevice& device);

    void SetFont(int style, int pointSize);
    // Writes text at the current position.
    void Write(std::string_view text);
    // Ends the current line.
    void EndLine();

    int X() const { return m_x; }
    int Y() const { return m_y; }
    int H() const { return m_h; }
    int Pages() const { return m_pages; }

private:
    void WritePiece(std::string_view piece);
    void Tab();
    void NewPage();

    TPrintDevice& m_device;
    int m_x = 0;
    int m_y = 0;
    int m_h = 0;
    int m_pages = 1;
    bool m_blankBefore = false; // the line so far ends in a blank or a tab
};
