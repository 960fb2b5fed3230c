// A field's text as the CSV and JSON readers decode it, and a description split into stored lines as it comes.
#include "FieldText.h"

#include "catalogue/Cp1252.h"

#include <cstring>
#include <string.h> // memrchr

namespace {

constexpr std::size_t FirstCapacity = 256;

// The character as Windows-1252, or '?' counted in `replaced` when it has none.
char AnsiOrReplaced(char32_t cp, int& replaced)
{
    char c;
    if (!UnicodeToAnsiChar(cp, c))
        ++replaced;
    return c;
}

} // namespace

TFieldText::TFieldText(int& replaced)
    : m_buffer(std::make_unique_for_overwrite<char[]>(FirstCapacity + FieldSlack))
    , m_capacity(FirstCapacity)
    , m_replaced(replaced)
{
    Begin();
    Limit = m_buffer.get() + m_capacity;
}

void TFieldText::OtherCodePoint(char32_t cp)
{
    Put(AnsiOrReplaced(cp, m_replaced));
}

void TFieldText::Overflow()
{
    const auto used = static_cast<std::size_t>(At - m_buffer.get());
    m_capacity = 2 * used + FirstCapacity;
    auto bigger = std::make_unique_for_overwrite<char[]>(m_capacity + FieldSlack);
    std::memcpy(bigger.get(), m_buffer.get(), used);
    m_buffer = std::move(bigger);
    At = m_buffer.get() + used;
    Limit = m_buffer.get() + m_capacity;
}

void TSkippedText::CodePoint(char32_t cp)
{
    if (m_replaced)
        AnsiOrReplaced(cp, *m_replaced);
}

// The work area holds the largest block, the line being decoded past it
// (its 255 bytes and what a reader stores beyond them) and the byte a split
// at 255 moves the rest of the line by.
TDescLines::TDescLines(int& replaced)
    : m_work(std::make_unique_for_overwrite<std::uint8_t[]>(DescWorkArea + 1 + MaxLineLen + 2 * FieldSlack + 1))
    , m_replaced(replaced)
{
    Clear();
}

void TDescLines::Clear()
{
    m_used = 0;
    m_cut = false;
    StartLine();
}

void TDescLines::AddText(std::string_view text, bool emptyIsLine)
{
    BeginText(emptyIsLine);
    for (const char c : text) {
        if (c == '\r' || c == '\n')
            Break(c);
        else
            Put(c);
    }
    EndText();
}

void TDescLines::OtherCodePoint(char32_t cp)
{
    Put(AnsiOrReplaced(cp, m_replaced));
}

void TDescLines::Overflow()
{
    while (!m_cut && At - LineStart() > MaxLineLen) {
        char* const line = LineStart();
        const auto* blank = static_cast<const char*>(::memrchr(line, ' ', MaxLineLen));
        if (blank && blank > line) {
            // The blank goes: where it was, the next line's length byte will be.
            StorePart(static_cast<std::size_t>(blank - line));
        } else {
            // No blank to split at: the rest moves on by one, for its length byte.
            std::memmove(line + MaxLineLen + 1, line + MaxLineLen, static_cast<std::size_t>(At - line) - MaxLineLen);
            ++At;
            StorePart(MaxLineLen);
        }
    }
    if (m_cut)
        At = LineStart(); // nothing more is kept
    Limit = LineStart() + MaxLineLen;
}
