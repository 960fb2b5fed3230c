// The text import's four reading steps over a file or bytes, its kinds and numbers, and its messages.
#include "TextFile.h"

#include "LineEnds.h"
#include "SafeFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Description.h"
#include "catalogue/Notify.h"

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::uint8_t CR = 13;
constexpr std::uint8_t LF = 10;
constexpr std::uint8_t CtrlZ = 26;

// The four reading steps of the text format over a byte source (a file read
// a piece at a time, or bytes in memory). A Ctrl-Z ends the text for every
// step but ReadChar; after a number error every step reads nothing and the
// end of the text counts as reached.
template<class Source> class TextReader
{
public:
    static constexpr std::size_t LineRoom = MaxLineLen + 16;
    // The description work area, with room for one more line than it may
    // hold: a line is copied in before it is known whether it fits.
    static constexpr std::size_t WorkRoom = DescWorkArea + 2 + LineRoom;

    explicit TextReader(Source& in)
        : m_in(in)
    {
        Take();
    }

    bool AtEnd() { return m_failed || !Have(1) || *m_p == CtrlZ; }
    bool Failed() const { return m_failed; }
    int FailedLine() const { return m_failedLine; }

    // Copies the line's first `max` characters (max <= MaxLineLen) to `out`
    // and returns how many there are. `out` needs room for LineRoom bytes;
    // those past the line are garbage.
    std::size_t ReadLineTo(std::uint8_t* out, std::size_t max)
    {
        if (m_failed)
            return 0;
        std::size_t len = 0;
        ToLineEnd([&](std::size_t part) {
            if (len < max)
                CopyLine(out + len, std::min(part, max - len), LineRoom - len);
            len += part;
        });
        SkipLineEnd();
        return std::min(len, max);
    }

    // Reads the whole line into m_paragraph, as far as it could ever be
    // stored (m_paragraphCut tells that more was left out).
    void ReadParagraph()
    {
        m_paragraph.clear();
        m_paragraphCut = false;
        if (m_failed)
            return;
        ToLineEnd([this](std::size_t part) {
            const std::size_t take = std::min(part, LongestParagraph - m_paragraph.size());
            m_paragraph.append(reinterpret_cast<const char*>(m_p), take);
            m_paragraphCut = m_paragraphCut || take < part;
        });
        SkipLineEnd();
    }

    // Reads description lines up to the two empty lines that end them and
    // packs them into `work`, which has room for `room` bytes: each line is a
    // paragraph, stored as the lines it splits into (catalogue/Description.h),
    // and a single empty line before it is an empty entry. When `room` runs
    // short, the block moves on to `spare` (WorkRoom bytes), and `work` and
    // `room` say so. Returns the block's size; `cut` tells that lines which no
    // longer fitted the work area were left out.
    std::size_t ReadDescription(std::uint8_t*& work, std::size_t& room, std::uint8_t* spare, bool& cut)
    {
        if (m_failed)
            return 0;
        std::size_t used = 0;
        std::size_t empties = 0; // empty lines just read: one is an empty entry, two end the description
        const auto toSpare = [&] {
            // Out of room: go on in the spare work area, which holds the
            // largest description.
            if (work != spare)
                std::memcpy(spare, work, used);
            work = spare;
            room = WorkRoom;
        };
        while (empties < 2) {
            // The line goes to where its entry's characters will be, after
            // the empty entry that a single empty line before it gives.
            const std::size_t at = used + empties + 1;
            if (at + LineRoom > room)
                toSpare();
            const std::uint8_t* const end = PlainLineEnd(ShortLine);
            if (!end) {
                // Any other line, however long.
                ReadParagraph();
                const bool empty = m_paragraph.empty();
                if (!empty) {
                    if (used + empties + 2 * m_paragraph.size() + 2 > room)
                        toSpare();
                    const std::string_view paragraph = TrimParagraph(m_paragraph);
                    // The empty entry goes only with the paragraph's first line.
                    if (empties == 1 && !cut) {
                        if (used + 2 + StoredLineLength(paragraph) <= std::size_t(DescWorkArea))
                            work[used++] = 0;
                        else
                            cut = true;
                    }
                    used = AppendParagraph(paragraph, work, used, DescWorkArea, cut);
                    cut = cut || m_paragraphCut;
                }
                empties = (empties + 1) * static_cast<std::size_t>(empty);
                continue;
            }
            // Most lines: short, and whole among the bytes at hand.
            const auto raw = static_cast<std::size_t>(end - m_p);
            CopyLine(work + at, raw, LineRoom);
            PassLineEnd(end);
            // The blanks at a paragraph's end go; a line of blanks is an empty entry.
            std::size_t len = raw;
            while (len > 0 && work[at + len - 1] == ' ')
                --len;
            // Lines that no longer fit the work area are left out; reading
            // goes on to the description's two empty lines.
            const bool empty = raw == 0;
            const bool fits = !cut && at + len <= std::size_t(DescWorkArea);
            // Done without branches, as paragraphs end where they will: an
            // empty line, or one left out, writes only past `used`.
            work[used] = 0;
            work[at - 1] = static_cast<std::uint8_t>(len);
            used += static_cast<std::size_t>(!empty && fits) * (at + len - used);
            cut = cut || (!empty && !fits);
            empties = (empties + 1) * static_cast<std::size_t>(empty);
        }
        return used;
    }

    // A CR taken as the character brings the LF after it along: the line end
    // is gone as a whole, as it was when only a CR ended a line.
    std::uint8_t ReadChar()
    {
        if (m_failed || !Have(1))
            return CtrlZ;
        const std::uint8_t c = *m_p;
        if (c == CR || c == LF)
            SkipLineEnd();
        else
            ++m_p;
        return c;
    }

    void SkipLine()
    {
        if (m_failed)
            return;
        ToLineEnd([](std::size_t) {});
        SkipLineEnd();
    }

    std::int32_t ReadNumber()
    {
        if (m_failed)
            return 0;
        while (Have(1) && *m_p <= 32 && *m_p != CtrlZ) {
            if (*m_p == CR || *m_p == LF)
                SkipLineEnd();
            else
                ++m_p;
        }
        // A number is the run of characters above the blank, at most 32 of them.
        Have(MaxNumberLen);
        const char* const run = reinterpret_cast<const char*>(m_p);
        const std::size_t most = std::min(static_cast<std::size_t>(m_end - m_p), MaxNumberLen);
        std::size_t len = 0;
        while (len<most&& static_cast<std::uint8_t>(run[len])> 32)
            ++len;
        if (len == 0)
            return 0; // the end of the text: no number, no error
        std::int32_t value = 0;
        const bool valid = ParseNumber(std::string_view(run, len), value);
        m_p += len;
        if (!valid) {
            m_failed = true;
            m_failedLine = m_line + 1;
            return 0;
        }
        return value;
    }

    // ReadNumber, then SkipLine.
    std::int32_t ReadNumberLine()
    {
        // The usual line: a valid number alone on it.
        if (!m_failed && m_p<m_end&& * m_p> 32) {
            std::int32_t value = 0;
            const std::uint8_t* const end = PlainLineEnd(MaxNumberLen);
            if (end
                && ParseNumber(
                    std::string_view(reinterpret_cast<const char*>(m_p), static_cast<std::size_t>(end - m_p)), value)) {
                PassLineEnd(end);
                return value;
            }
        }
        const std::int32_t value = ReadNumber();
        SkipLine();
        return value;
    }

private:
    static constexpr std::size_t MaxNumberLen = 32;
    // The longest description line kept: more could never be stored in a
    // block of DescWorkArea bytes, whatever blanks it ends in.
    static constexpr std::size_t LongestParagraph = DescWorkArea + MaxLineLen;
    static constexpr std::size_t BatchSize = 8192;
    static constexpr std::size_t ShortLine = 128;

    // The bytes at hand are kept here, so that reading them is never held up
    // by the source's own bookkeeping; the source hears of them on a refill.
    void Take()
    {
        m_p = m_in.Data();
        m_end = m_p + m_in.Available();
        m_indexed = m_p;
        m_next = m_count = 0;
    }
    // Hands back the bytes read so far and makes at least n at hand; false
    // when the source has fewer left.
    bool Refill(std::size_t n)
    {
        m_in.Skip(static_cast<std::size_t>(m_p - m_in.Data()));
        const bool filled = m_in.Fill(n);
        Take();
        return filled;
    }
    // True when at least n bytes are at hand, reading more when needed.
    bool Have(std::size_t n) { return static_cast<std::size_t>(m_end - m_p) >= n || Refill(n); }

    // The CR or LF that ends the line at m_p, when the line is found among
    // the bytes at hand, holds at most `most` characters and is ended by a CR
    // or LF that is not the last byte at hand; nullptr otherwise.
    const std::uint8_t* PlainLineEnd(std::size_t most) const
    {
        if (m_next >= m_count)
            return nullptr;
        const std::uint8_t* const end = m_batch + m_ends[m_next];
        // The finder gives CRs, LFs and Ctrl-Zs: not a Ctrl-Z is a CR or an LF.
        const bool plain
            = end >= m_p && static_cast<std::size_t>(end - m_p) <= most && *end != CtrlZ && end + 1 < m_end;
        return plain ? end : nullptr;
    }

    // Moves past a line end that PlainLineEnd gave: a CR and an LF after it
    // (which the line end finder passes over), or a lone LF.
    void PassLineEnd(const std::uint8_t* end)
    {
        ++m_next;
        ++m_line;
        m_p = end + 1 + (*end == CR && end[1] == LF ? 1 : 0);
    }

    // Moves m_p to the end of the line: the next CR, LF or Ctrl-Z, or the end of
    // the text. Each piece of the line that lies at hand is shown to
    // part(length) while m_p is at its start.
    template<class Part> void ToLineEnd(Part part)
    {
        for (;;) {
            const std::uint8_t* const end = NextEnd();
            part(static_cast<std::size_t>(end - m_p));
            m_p = end;
            if (end < m_end) {
                // A CR or LF is taken with the line; a Ctrl-Z stays to end the text.
                m_next += *end != CtrlZ ? 1 : 0;
                return;
            }
            // A line that goes on past the bytes at hand goes on in the next ones.
            if (!Refill(1))
                return;
        }
    }

    // The first CR, LF or Ctrl-Z at or after m_p, or m_end when the bytes at hand
    // hold none. The line ends are found a batch of bytes at a time.
    const std::uint8_t* NextEnd()
    {
        for (;;) {
            while (m_next < m_count) {
                const std::uint8_t* const end = m_batch + m_ends[m_next];
                if (end >= m_p)
                    return end;
                ++m_next;
            }
            const auto from = std::max(m_indexed, m_p);
            if (from >= m_end)
                return m_end;
            const std::size_t size = std::min(static_cast<std::size_t>(m_end - from), BatchSize);
            m_count = FindLineEnds(from, size, m_ends.get());
            m_next = 0;
            m_batch = from;
            m_indexed = from + size;
        }
    }

    // Copies n bytes from m_p to `out`, which has room for outRoom >= n + 15
    // bytes: in pieces of 16 bytes or more where the bytes at hand allow it.
    void CopyLine(std::uint8_t* out, std::size_t n, std::size_t outRoom) const
    {
        const auto room = static_cast<std::size_t>(m_end - m_p);
        if (n <= ShortLine && room >= ShortLine && outRoom >= ShortLine) {
            // Most lines: a fixed amount, so the copy has no branch that
            // depends on how long the line is.
            for (std::size_t i = 0; i < ShortLine; i += 16)
                std::memcpy(out + i, m_p + i, 16);
        } else if (room >= n + 15) {
            for (std::size_t i = 0; i < n; i += 16)
                std::memcpy(out + i, m_p + i, 16);
        } else {
            std::memcpy(out, m_p, n);
        }
    }

    // At a CR: take it and an LF directly after it; at a lone LF, take it. A
    // Ctrl-Z stays where it is.
    void SkipLineEnd()
    {
        if (Have(1) && (*m_p == CR || *m_p == LF)) {
            const bool cr = *m_p == CR;
            ++m_p;
            ++m_line;
            if (cr && Have(1) && *m_p == LF)
                ++m_p;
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

    Source& m_in;
    const std::uint8_t* m_p = nullptr;
    const std::uint8_t* m_end = nullptr;
    // The line ends found so far among the bytes at hand: offsets from
    // m_batch, of which those from m_next on are still ahead; the bytes up
    // to m_indexed have been looked at.
    std::unique_ptr<std::uint32_t[]> m_ends = std::make_unique_for_overwrite<std::uint32_t[]>(BatchSize + LineEndSlack);
    std::size_t m_next = 0;
    std::size_t m_count = 0;
    const std::uint8_t* m_batch = nullptr;
    const std::uint8_t* m_indexed = nullptr;
    int m_line = 0; // line ends passed
    // A description line that is not read in place, and whether it was longer than could be stored.
    std::string m_paragraph;
    bool m_paragraphCut = false;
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

// The kind a kind line's first character gives: a digit or shifted digit, or
// a letter, for each kind in order; any other character gives kind 0.
constexpr std::array<TItemKind, 256> KindChars = [] {
    constexpr char Digits[] = "1234567890!@#$%^&";
    constexpr char Letters[] = "ABCTHJMUOPRDLVWNI";
    std::array<TItemKind, 256> kinds {};
    // Backwards, so that a character listed twice gives its first kind.
    for (int k = KindCount - 1; k >= 0; --k) {
        kinds[static_cast<std::uint8_t>(Digits[k])] = static_cast<TItemKind>(k);
        kinds[static_cast<std::uint8_t>(Letters[k])] = static_cast<TItemKind>(k);
    }
    return kinds;
}();

TItemKind KindFromChar(std::uint8_t c)
{
    return KindChars[c];
}

// Room for a description where it will be kept: more than most need.
constexpr std::size_t FirstRoom = 4096;

// Reads the items that `source` holds into `table`, which is emptied first.
template<class Source> TTextReadResult ParseText(Source& source, TItemTable& table)
{
    TTextReadResult result;
    table.Clear();
    TextReader<Source> in(source);
    const auto work = std::make_unique_for_overwrite<std::uint8_t[]>(TextReader<Source>::WorkRoom);
    TDescChunks chunks;
    // A name or source line: its first characters, as many as a field holds.
    std::uint8_t field[TextReader<Source>::LineRoom];
    const auto fieldText
        = [&field](std::size_t len) { return std::string_view(reinterpret_cast<const char*>(field), len); };

    std::size_t nameLen = 0;
    do {
        if (in.AtEnd())
            return result;
        nameLen = in.ReadLineTo(field, MaxTextLen);
    } while (nameLen == 0);

    while (!in.AtEnd()) {
        if (table.IsFull()) {
            result.TableFull = true;
            break;
        }
        // Every member has an initialiser: nothing to zero first.
        std::unique_ptr<TItemRec> item(new TItemRec);
        AssignText(item->Name, fieldText(nameLen));
        item->Kind = KindFromChar(in.ReadChar());
        in.SkipLine();
        item->GPValue = in.ReadNumberLine();
        item->XPValue = in.ReadNumberLine();
        AssignText(item->Source, fieldText(in.ReadLineTo(field, MaxTextLen)));

        // The block is built where it will be kept, as long as it fits there.
        bool cut = false;
        std::size_t room = FirstRoom;
        std::uint8_t* block = chunks.Room(room);
        const std::size_t used = in.ReadDescription(block, room, work.get(), cut);
        if (cut)
            ++result.CutDescriptions;
        item->Desc = block == work.get() ? chunks.Make(work.get(), used) : chunks.Take(used);
        item->Shown = true;
        table.Append(std::move(item));
        ++result.Added;

        nameLen = 0;
        while (!in.AtEnd() && nameLen == 0)
            nameLen = in.ReadLineTo(field, MaxTextLen);
    }
    result.NumberErrorLine = in.Failed() ? in.FailedLine() : 0;
    return result;
}

} // namespace

TTextReadResult ParseTextFile(std::span<const std::uint8_t> bytes, TItemTable& table)
{
    TByteSource in(bytes);
    return ParseText(in, table);
}

TTextReadResult ReadTextFileInto(const QString& path, TItemTable& table)
{
    TFileReader in;
    in.Open(path, MaxTextFileSize);
    return ReadTextFileInto(in, table);
}

TTextReadResult ReadTextFileInto(TFileReader& in, TItemTable& table)
{
    TTextReadResult result;
    if (in.Error()) {
        table.Clear();
        result.Error = in.Error();
        return result;
    }
    // The file is read a piece at a time, as the items are made from it.
    result = ParseText(in, table);
    if (in.Error()) {
        // A read that failed part way keeps nothing.
        table.Clear();
        TTextReadResult failed;
        failed.Error = in.Error();
        return failed;
    }
    return result;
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

QString CutDescriptionsMessage(int count)
{
    return QStringLiteral("%1 description(s) were too long to store whole: each was cut after the last line that "
                          "fits in %2 bytes.")
        .arg(count)
        .arg(DescWorkArea);
}

TTextReadResult ReadTextFile(TCatalogue& catalogue)
{
    return ReadTextFileInto(catalogue.CurrentFileName, catalogue.Items);
}
