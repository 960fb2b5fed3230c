// Where the CSV and JSON readers decode a field: a text buffer, skipped text, and a description built as paragraphs.
#pragma once

#include "catalogue/Description.h"
#include "catalogue/ItemRec.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the spreadsheet (CSV) and script (JSON) readers put a field's text as
// they decode it, so that each byte of a file is copied once, straight to
// where it is kept.
//
// Every one of them is written the same way: while At is not past Limit, the
// reader may store up to FieldSlack plain bytes (those that stand for
// themselves) at At, a block at a time, and move At on past those that count;
// once At is past Limit, the reader calls Overflow(), which makes room again.
// Put writes one decoded byte, CodePoint one decoded character (as
// Windows-1252, or '?' counted when it has none), Break a CR or LF of the text.

// How many bytes a reader may store at At at once.
constexpr std::size_t FieldSlack = 64;

#if defined(__SSE2__)
// Copies plain bytes from p to out 16 at a time, each block stored whole and
// kept up to the first byte that `stop(block)` marks (its bytes set to 0xFF);
// returns where that byte is, or where fewer than 16 bytes are left, so that
// the caller knows it stopped when 16 or more remain.
template<class Out, class Stop> const char* CopyPlainBlocks(const char* p, const char* end, Out& out, Stop stop)
{
    // In locals, which the stores cannot change, rather than through a reference.
    char* to = out.At;
    char* limit = out.Limit;
    while (end - p >= 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), c);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop(c)));
        const std::size_t plain = mask ? static_cast<std::size_t>(std::countr_zero(mask)) : 16;
        p += plain;
        to += plain;
        if (to > limit) {
            out.At = to;
            out.Overflow();
            to = out.At;
            limit = out.Limit;
        }
        if (mask)
            break;
    }
    out.At = to;
    return p;
}
#endif

// A field's text in a buffer of its own: names, sources, kinds, values, keys.
class TFieldText
{
public:
    // `replaced` counts the characters that became '?'.
    explicit TFieldText(int& replaced);

    char* At = nullptr;
    char* Limit = nullptr;

    // Starts the next field's text, empty.
    void Begin() { At = m_buffer.get(); }
    std::string_view Text() const { return {m_buffer.get(), static_cast<std::size_t>(At - m_buffer.get())}; }

    void Put(char c)
    {
        *At++ = c;
        if (At > Limit)
            Overflow();
    }
    void Break(char c) { Put(c); } // a line end is a byte of the text like any other
    void CodePoint(char32_t cp)
    {
        if (cp >= 0xA0 && cp <= 0xFF)
            Put(static_cast<char>(cp)); // most often: a character Windows-1252 holds at its own code
        else
            OtherCodePoint(cp);
    }
    // Grows the buffer.
    void Overflow();

private:
    void OtherCodePoint(char32_t cp);

    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    int& m_replaced;
};

// Text that is read past: only its end matters (and, in JSON, the characters
// that Windows-1252 cannot hold, which are counted as where they are kept).
class TSkippedText
{
public:
    // `replaced`: where to count them, or null.
    explicit TSkippedText(int* replaced)
        : m_replaced(replaced)
    {
    }

    char* At = m_buffer;
    char* Limit = m_buffer + FieldSlack;

    void Put(char) { }
    void Break(char) { }
    void CodePoint(char32_t cp);
    void Overflow() { At = m_buffer; }

private:
    char m_buffer[2 * FieldSlack];
    int* m_replaced;
};

// An item's description, built paragraph by paragraph while its text is
// decoded: CR LF, LF and CR end a paragraph, and each paragraph is stored as
// the description's lines by the packer of catalogue/Description.h (split
// where it passes 255 bytes, blanks at its end dropped; a paragraph that
// would take the block past DescWorkArea bytes is stored only as far as its
// lines fit, and every later one is left out: the description is cut).
//
// The current paragraph is decoded into a buffer of its own, which grows as
// it needs; Limit is where it must grow. What passes the most that could
// ever be stored is not kept (the description is cut there).
class TDescLines
{
public:
    // `replaced` counts the characters that became '?'.
    explicit TDescLines(int& replaced);

    char* At = nullptr;
    char* Limit = nullptr;

    // An empty description, for the next item.
    void Clear();
    // A text of the description: its paragraphs come after those already
    // there. With `emptyIsLine`, an empty text is one empty paragraph;
    // otherwise none.
    void BeginText(bool emptyIsLine)
    {
        m_emptyIsLine = emptyIsLine;
        m_broken = false;
        m_afterCR = false;
    }
    void EndText()
    {
        if (At != m_buffer.get() || m_broken || m_emptyIsLine)
            EndParagraph(); // else an empty text, which is no paragraph
    }
    // The whole text at once, for the few texts that are not decoded in place.
    void AddText(std::string_view text, bool emptyIsLine);

    void Put(char c)
    {
        *At++ = c;
        if (At > Limit)
            Overflow();
    }
    void Break(char c)
    {
        m_broken = true;
        if (c == '\n' && m_afterCR && At == m_buffer.get()) {
            m_afterCR = false; // the LF of a CR LF
            return;
        }
        EndParagraph();
        m_afterCR = c == '\r';
    }
    void CodePoint(char32_t cp)
    {
        if (cp >= 0xA0 && cp <= 0xFF)
            Put(static_cast<char>(cp));
        else
            OtherCodePoint(cp);
    }
    // The paragraph has filled its buffer: it grows.
    void Overflow();

    std::span<const std::uint8_t> Block() const { return m_packer.Block(); }
    bool Cut() const { return m_packer.Cut(); }

private:
    void OtherCodePoint(char32_t cp);
    // Stores the current paragraph; the next one starts empty.
    void EndParagraph();

    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    TParagraphPacker m_packer;
    bool m_tooLong = false; // the paragraph passed what could be stored: the rest was not kept
    bool m_emptyIsLine = false;
    bool m_broken = false; // the text had a line end
    bool m_afterCR = false; // the last paragraph ended at a CR, and nothing has come since
    int& m_replaced;
};
