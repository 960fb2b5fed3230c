#include "TextFile.h"

#include "SafeFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Notify.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint8_t CR = 13;
constexpr std::uint8_t LF = 10;
constexpr std::uint8_t CtrlZ = 26;

// The four reading steps of the text format over a byte buffer. A Ctrl-Z ends
// the text for every step but ReadChar; after a number error every step reads
// nothing and the end of the text counts as reached.
class TextReader
{
public:
    explicit TextReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    bool AtEnd() const { return m_failed || m_pos >= m_bytes.size() || m_bytes[m_pos] == CtrlZ; }
    bool Failed() const { return m_failed; }
    int FailedLine() const { return m_failedLine; }

    // The line's characters stay in the buffer, which outlives the reader.
    std::string_view ReadLine(std::size_t max = MaxLineLen)
    {
        if (m_failed)
            return {};
        const std::size_t start = m_pos;
        m_pos = LineEnd(m_pos);
        const std::size_t len = std::min(m_pos - start, max);
        SkipLineEnd();
        return {reinterpret_cast<const char*>(m_bytes.data() + start), len};
    }

    // ReadLine for description lines: copies the line's first `max` characters
    // to `out` while it looks for the line end, and returns how many there are.
    // `out` needs room for max + 16 bytes; those past the line are garbage.
    std::size_t ReadLineTo(std::uint8_t* out, std::size_t max)
    {
        if (m_failed)
            return 0;
        const std::uint8_t* const data = m_bytes.data();
        const std::size_t size = m_bytes.size();
        const std::size_t start = m_pos;
        std::size_t pos = start;
#if defined(__SSE2__)
        while (size - pos >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
            if (pos - start < max)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (pos - start)), chunk);
            if (const unsigned mask = LineEndMask(chunk)) {
                pos += static_cast<std::size_t>(__builtin_ctz(mask));
                return FinishLine(start, pos, max);
            }
            pos += 16;
        }
#endif
        for (; pos < size && data[pos] != CR && data[pos] != CtrlZ; ++pos)
            if (pos - start < max)
                out[pos - start] = data[pos];
        return FinishLine(start, pos, max);
    }

    std::uint8_t ReadChar()
    {
        if (m_failed || m_pos >= m_bytes.size())
            return CtrlZ;
        const std::uint8_t c = m_bytes[m_pos++];
        if (c == CR)
            ++m_line;
        return c;
    }

    void SkipLine()
    {
        if (m_failed)
            return;
        m_pos = LineEnd(m_pos);
        SkipLineEnd();
    }

    std::int32_t ReadNumber()
    {
        if (m_failed)
            return 0;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] <= 32 && m_bytes[m_pos] != CtrlZ) {
            if (m_bytes[m_pos] == CR)
                ++m_line;
            ++m_pos;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] > 32 && m_pos - start < 32)
            ++m_pos;
        if (m_pos == start)
            return 0; // the end of the text: no number, no error
        std::int32_t value = 0;
        if (!ParseNumber(std::string_view(reinterpret_cast<const char*>(m_bytes.data() + start), m_pos - start),
                         value)) {
            m_failed = true;
            m_failedLine = m_line + 1;
            return 0;
        }
        return value;
    }

private:
#if defined(__SSE2__)
    // One bit for each CR or Ctrl-Z among 16 bytes.
    static unsigned LineEndMask(__m128i chunk)
    {
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(CR))),
                                          _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(CtrlZ))));
        return static_cast<unsigned>(_mm_movemask_epi8(ends));
    }
#endif

    // The position of the first CR or Ctrl-Z at or after pos, or the end of
    // the buffer: 16 bytes at a time where the processor allows.
    std::size_t LineEnd(std::size_t pos) const
    {
        const std::uint8_t* const data = m_bytes.data();
        const std::size_t size = m_bytes.size();
#if defined(__SSE2__)
        while (size - pos >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
            if (const unsigned mask = LineEndMask(chunk))
                return pos + static_cast<std::size_t>(__builtin_ctz(mask));
            pos += 16;
        }
#endif
        while (pos < size && data[pos] != CR && data[pos] != CtrlZ)
            ++pos;
        return pos;
    }

    std::size_t FinishLine(std::size_t start, std::size_t end, std::size_t max)
    {
        m_pos = end;
        SkipLineEnd();
        return std::min(end - start, max);
    }

    // At a CR: take it and an LF directly after it. A Ctrl-Z stays where it is.
    void SkipLineEnd()
    {
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == CR) {
            ++m_pos;
            ++m_line;
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == LF)
                ++m_pos;
        }
    }

    // An optional sign, then decimal digits or '$' and hexadecimal digits; the
    // value must fit a signed 32-bit integer.
    static bool ParseNumber(std::string_view run, std::int32_t& value)
    {
        bool negative = false;
        if (!run.empty() && (run[0] == '+' || run[0] == '-')) {
            negative = run[0] == '-';
            run.remove_prefix(1);
        }
        int base = 10;
        if (!run.empty() && run[0] == '$') {
            base = 16;
            run.remove_prefix(1);
        }
        if (run.empty())
            return false;
        std::uint64_t magnitude = 0;
        for (const char c : run) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            if (magnitude > std::uint64_t(std::numeric_limits<std::int32_t>::max()) + 1)
                return false;
        }
        const std::int64_t signedValue = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
        if (signedValue > std::numeric_limits<std::int32_t>::max())
            return false;
        value = static_cast<std::int32_t>(signedValue);
        return true;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    int m_line = 0; // line ends passed
    bool m_failed = false;
    int m_failedLine = 0;
};

// Copies a field's text. Out of line on purpose: inlined where the length is
// known to be small, GCC copies with "rep movsb", which is slow on processors
// without fast string moves.
[[gnu::noinline]] void AssignText(AnsiString& to, std::string_view text)
{
    to.assign(text.data(), text.size());
}

TItemKind KindFromChar(std::uint8_t c)
{
    static constexpr char Digits[] = "1234567890!@#$%^&";
    static constexpr char Letters[] = "ABCTHJMUOPRDLVWNI";
    for (int k = 0; k < KindCount; ++k)
        if (c == static_cast<std::uint8_t>(Digits[k]) || c == static_cast<std::uint8_t>(Letters[k]))
            return static_cast<TItemKind>(k);
    return 0;
}

} // namespace

TTextReadResult ParseTextFile(std::span<const std::uint8_t> bytes, TItemTable& table)
{
    TTextReadResult result;
    table.Clear();
    TextReader in(bytes);
    // The work area, with room for one more line than it may hold: a line is
    // copied in before it is known whether it fits.
    const auto work = std::make_unique_for_overwrite<std::uint8_t[]>(DescWorkArea + 2 + MaxLineLen + 16);

    std::string_view line;
    do {
        if (in.AtEnd())
            return result;
        line = in.ReadLine();
    } while (line.empty());

    while (!in.AtEnd()) {
        if (table.IsFull()) {
            result.TableFull = true;
            break;
        }
        // Every member has an initialiser: nothing to zero first.
        std::unique_ptr<TItemRec> item(new TItemRec);
        AssignText(item->Name, line.substr(0, MaxTextLen));
        item->Kind = KindFromChar(in.ReadChar());
        in.SkipLine();
        item->GPValue = in.ReadNumber();
        in.SkipLine();
        item->XPValue = in.ReadNumber();
        in.SkipLine();
        AssignText(item->Source, in.ReadLine(MaxTextLen));

        std::size_t used = 0;
        bool cut = false;
        int empties = 0;
        while (empties < 2) {
            // The line goes to where its entry's characters will be, after
            // the empty entry that a single empty line before it gives.
            const std::size_t at = used + (empties == 1 ? 1 : 0) + 1;
            const std::size_t len = in.ReadLineTo(work.get() + at, MaxLineLen);
            if (len == 0) {
                ++empties;
                continue;
            }
            // Lines that no longer fit the work area are left out; reading
            // goes on to the description's two empty lines.
            if (!cut && at + len <= std::size_t(DescWorkArea)) {
                if (empties == 1)
                    work[used] = 0;
                work[at - 1] = static_cast<std::uint8_t>(len);
                used = at + len;
            } else {
                cut = true;
            }
            empties = 0;
        }
        if (cut)
            ++result.CutDescriptions;
        item->Desc.assign(work.get(), work.get() + used);
        item->Shown = true;
        table.Append(std::move(item));
        ++result.Added;

        line = {};
        while (!in.AtEnd() && line.empty())
            line = in.ReadLine();
    }
    result.NumberErrorLine = in.Failed() ? in.FailedLine() : 0;
    return result;
}

TTextReadResult ReadTextFileInto(const QString& path, TItemTable& table)
{
    TFileBytes bytes;
    if (TIoError error = ReadWholeFile(path, bytes)) {
        table.Clear();
        TTextReadResult result;
        result.Error = error;
        return result;
    }
    return ParseTextFile(bytes, table);
}

QString NumberErrorMessage(int line, int itemsRead)
{
    return QStringLiteral("The import stopped at line %1, which does not hold a valid number. %2 item(s) were read.")
        .arg(line)
        .arg(itemsRead);
}

QString TextTableFullMessage()
{
    return QStringLiteral("The item list is full (%1 items). The rest of the file was not read.").arg(MaxItems);
}

TTextReadResult ReadTextFile()
{
    return ReadTextFileInto(CurrentFileName, Items);
}

void ReportTextRead(const TTextReadResult& result)
{
    if (result.NumberErrorLine > 0)
        Notify().ErrorBox(NumberErrorMessage(result.NumberErrorLine, result.Added));
    if (result.TableFull)
        Notify().ErrorBox(TextTableFullMessage());
}
