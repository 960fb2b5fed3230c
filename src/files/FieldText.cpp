// A field's text as the CSV and JSON readers decode it, and a description built paragraph by paragraph as it comes.
#include "FieldText.h"

#include "catalogue/Cp1252.h"

#include <algorithm>
#include <cstring>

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

namespace {

// The longest paragraph kept: more could never be stored in a block of
// DescWorkArea bytes, whatever blanks it ends in.
constexpr std::size_t LongestParagraph = DescWorkArea + MaxLineLen;

} // namespace

TDescLines::TDescLines(int& replaced)
    : m_buffer(std::make_unique_for_overwrite<char[]>(FirstCapacity + FieldSlack))
    , m_capacity(FirstCapacity)
    , m_replaced(replaced)
{
    Clear();
}

void TDescLines::Clear()
{
    m_packer.Clear();
    m_tooLong = false;
    At = m_buffer.get();
    Limit = At + m_capacity;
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
    const auto used = static_cast<std::size_t>(At - m_buffer.get());
    if (used > LongestParagraph && m_capacity >= LongestParagraph) {
        // Nothing past this could be stored: it is not kept.
        m_tooLong = true;
        At = m_buffer.get() + LongestParagraph;
        Limit = m_buffer.get() + m_capacity;
        return;
    }
    // Never less than is used: at most the old capacity and FieldSlack.
    m_capacity = std::min(2 * used + FirstCapacity, LongestParagraph + FieldSlack);
    auto bigger = std::make_unique_for_overwrite<char[]>(m_capacity + FieldSlack);
    std::memcpy(bigger.get(), m_buffer.get(), used);
    m_buffer = std::move(bigger);
    At = m_buffer.get() + used;
    Limit = m_buffer.get() + m_capacity;
}

void TDescLines::EndParagraph()
{
    m_packer.Add(std::string_view(m_buffer.get(), static_cast<std::size_t>(At - m_buffer.get())));
    if (m_tooLong)
        m_packer.MarkCut();
    m_tooLong = false;
    At = m_buffer.get();
}
