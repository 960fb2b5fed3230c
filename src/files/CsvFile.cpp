// Writing items as CSV rows and reading CSV files into the table, through the import builder.
#include "CsvFile.h"

#include "SafeFile.h"
#include "TextFile.h"
#include "Utf8Text.h"
#include "catalogue/Description.h"

#include <QStringList>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view Header = "name,kind,kind_name,xp,gp,source,description\r\n";

bool NeedsQuotes(std::string_view text)
{
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// What each Windows-1252 byte becomes in a field: its character in UTF-8, a
// quote doubled (a field that holds one is always quoted).
struct TCsvByte
{
    char Text[3];
    std::uint8_t Size;
};
static_assert(sizeof(TCsvByte) == 4);

const std::array<TCsvByte, 256>& CsvBytes()
{
    static const std::array<TCsvByte, 256> table = [] {
        std::array<TCsvByte, 256> t {};
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<unsigned char>(b);
            TCsvByte& e = t[c];
            if (c == '"') {
                e.Text[0] = e.Text[1] = '"';
                e.Size = 2;
            } else {
                e.Size = static_cast<std::uint8_t>(PutAnsiAsUtf8(e.Text, c) - e.Text);
            }
        }
        return t;
    }();
    return table;
}

// Appends Windows-1252 text as it stands in a field: each byte's text in one
// fixed move, a piece at a time through a buffer on the stack.
void AppendFieldText(std::string_view ansi, std::string& out)
{
    const std::array<TCsvByte, 256>& table = CsvBytes();
    constexpr std::size_t Piece = 256;
    char buffer[sizeof(TCsvByte) * (Piece + 1)];
    for (std::size_t start = 0; start < ansi.size(); start += Piece) {
        const std::size_t end = std::min(ansi.size(), start + Piece);
        char* p = buffer;
        for (std::size_t i = start; i < end;) {
#if defined(__SSE2__)
            // 16 ASCII bytes without a quote stand as they are, in one move.
            if (end - i >= 16) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ansi.data() + i));
                if (_mm_movemask_epi8(_mm_or_si128(c, _mm_cmpeq_epi8(c, _mm_set1_epi8('"')))) == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
                    p += 16;
                    i += 16;
                    continue;
                }
            }
#endif
            const TCsvByte& e = table[static_cast<unsigned char>(ansi[i++])];
            std::memcpy(p, &e, sizeof e);
            p += e.Size;
        }
        out.append(buffer, static_cast<std::size_t>(p - buffer));
    }
}

// A Windows-1252 field in UTF-8, quoted when it must be, doubling its quotes.
// Only ASCII bytes make a field need quotes, and they stand for themselves.
void AppendAnsiField(std::string_view ansi, std::string& out)
{
    const bool quoted = NeedsQuotes(ansi);
    if (quoted)
        out.push_back('"');
    AppendFieldText(ansi, out);
    if (quoted)
        out.push_back('"');
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Copies the plain bytes at p to out, up to the first byte that the field
// must look at: `delim` (the quote that may close a quoted field, the comma
// after any other), CR, LF and, in UTF-8 text, every byte from 0x80 on; or up
// to the end. 16 bytes at a time where the processor has SSE2 (every x86-64
// has): each block is stored whole and kept up to that byte.
template<class Out> void CopyPlain(const char*& p, const char* end, Out& out, char delim, bool utf8)
{
#if defined(__SSE2__)
    const __m128i quoteOrComma = _mm_set1_epi8(delim);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i high = _mm_set1_epi8(static_cast<char>(utf8 ? 0x80 : 0));
    p = CopyPlainBlocks(p, end, out, [&](__m128i c) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, quoteOrComma), _mm_cmpeq_epi8(c, cr)),
                            _mm_or_si128(_mm_cmpeq_epi8(c, lf), _mm_and_si128(c, high)));
    });
    if (end - p >= 16)
        return;
#endif
    while (p < end && *p != delim && !IsLineEnd(*p) && !(utf8 && static_cast<unsigned char>(*p) >= 0x80))
        out.Put(*p++);
}

// At a byte from 0x80 on in UTF-8 text: its character goes to out. False
// when the bytes there are not UTF-8.
template<class Out> bool DecodeCharacter(const char*& p, const char* end, Out& out)
{
    char32_t cp;
    const std::size_t length = DecodeUtf8(p, end, cp);
    if (length == 0)
        return false;
    out.CodePoint(cp);
    p += length;
    return true;
}

// Decodes the field at p into out, quotes undone (inside them, a doubled
// quote is one), up to the separator or line end after it, which stays.
// False at a byte that is not UTF-8 in UTF-8 text.
template<class Out> bool ReadField(const char*& p, const char* end, Out& out, char separator, bool utf8)
{
    if (p < end && *p == '"') {
        ++p;
        for (;;) {
            CopyPlain(p, end, out, '"', utf8);
            if (p == end)
                return true; // no closing quote: the field runs to the end of the file
            if (*p == '"') {
                if (p + 1 < end && p[1] == '"') {
                    out.Put('"');
                    p += 2;
                    continue;
                }
                ++p;
                break; // what follows the closing quote before the comma joins the field
            }
            if (IsLineEnd(*p))
                out.Break(*p++);
            else if (!DecodeCharacter(p, end, out))
                return false;
        }
    }
    for (;;) {
        CopyPlain(p, end, out, separator, utf8);
        if (p == end || *p == separator || IsLineEnd(*p))
            return true;
        if (!DecodeCharacter(p, end, out))
            return false;
    }
}

// After a field: past the separator before the next one (true), or past the
// line end (CR LF, LF or CR) that ends the record, or at the end (false).
bool NextField(const char*& p, const char* end, char separator)
{
    if (p == end)
        return false;
    const char c = *p++;
    if (c == separator)
        return true;
    if (c == '\r' && p < end && *p == '\n')
        ++p;
    return false;
}

// Whether the record at p is an empty line: nothing, or only "", before its
// line end or the end.
bool EmptyLine(const char* p, const char* end)
{
    if (*p == '"') {
        if (p + 1 == end)
            return true;
        if (p[1] != '"')
            return false;
        p += 2;
    }
    return p == end || IsLineEnd(*p);
}

// The byte that separates the fields: the comma, unless the header row holds
// none outside quotes and holds semicolons (as spreadsheets save where the
// comma is the decimal mark) or tabs, which then separate the fields.
char FieldSeparator(const char* p, const char* end)
{
    bool quoted = false;
    bool semicolon = false;
    bool tab = false;
    for (; p < end && (quoted || !IsLineEnd(*p)); ++p) {
        if (*p == '"')
            quoted = !quoted; // a doubled quote inside quotes turns it twice
        else if (quoted)
            continue;
        else if (*p == ',')
            return ',';
        else if (*p == ';')
            semicolon = true;
        else if (*p == '\t')
            tab = true;
    }
    return semicolon ? ';' : tab ? '\t' : ',';
}

// Reads the rows of a CSV text into the builder, up to its end or to the
// field that refuses it.
TTextRead ReadCsvText(std::string_view text, TImportBuilder& builder, const QString& path)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto readTo = [&text](const char* at) { return TTextRead {static_cast<std::size_t>(at - text.data())}; };
    constexpr TTextRead NotUtf8 {0, true};
    const bool utf8 = builder.Utf8();
    const char separator = FieldSeparator(p, end);
    TFieldText& value = builder.FieldText();
    TDescLines& desc = builder.Description();
    TSkippedText skipped(nullptr); // the fields of no column are not converted

    // The header row names the columns (as the file writes them, for
    // messages); the first of each field counts.
    std::vector<std::string> columnNames;
    if (p < end) {
        const char* const start = p;
        do {
            value.Begin();
            ReadField(p, end, value, separator, false);
            columnNames.emplace_back(value.Text());
        } while (NextField(p, end, separator));
        if (utf8 && !IsValidUtf8(std::string_view(start, static_cast<std::size_t>(p - start))))
            return NotUtf8;
    }
    std::vector<TImportField> columns;
    bool hasName = false;
    for (const std::string& columnName : columnNames) {
        AnsiString name;
        builder.AppendText(columnName, name);
        TImportField field = ImportFieldFor(name);
        for (const TImportField earlier : columns)
            if (earlier == field)
                field = TImportField::Unknown;
        hasName = hasName || field == TImportField::Name;
        columns.push_back(field);
    }
    if (!hasName) {
        builder.Refuse(ImportNoNameMessage(path));
        return readTo(p);
    }

    int row = 1;
    while (p < end && !builder.IsRefused()) {
        ++row;
        if (EmptyLine(p, end)) {
            ReadField(p, end, skipped, separator, utf8);
            NextField(p, end, separator);
            continue;
        }
        builder.BeginItem();
        for (std::size_t i = 0;; ++i) {
            const TImportField field = i < columns.size() ? columns[i] : TImportField::Unknown;
            bool ok;
            if (field == TImportField::Unknown) {
                ok = ReadField(p, end, skipped, separator, utf8);
            } else if (field == TImportField::Description) {
                // A quoted empty field is one empty paragraph, as the writer
                // writes it; an empty field without quotes is none.
                desc.BeginText(p < end && *p == '"');
                ok = ReadField(p, end, desc, separator, utf8);
                desc.EndText();
            } else {
                value.Begin();
                ok = ReadField(p, end, value, separator, utf8);
                builder.SetField(field, value.Text(), row, columnNames[i]);
            }
            if (!ok)
                return NotUtf8;
            if (!NextField(p, end, separator))
                break;
        }
        builder.EndItem();
    }
    return readTo(p);
}

} // namespace

void AppendCsvHeader(std::string& out)
{
    out.append("\xEF\xBB\xBF");
    out.append(Header);
}

void AppendCsvItem(const TItemRec& item, std::string& out)
{
    AppendAnsiField(item.Name, out);
    out.push_back(',');
    out.append(std::to_string(item.Kind));
    out.push_back(',');
    AppendAnsiField(IsValidKind(item.Kind) ? Kinds[item.Kind].Caption : "", out);
    out.push_back(',');
    out.append(std::to_string(item.XPValue));
    out.push_back(',');
    out.append(std::to_string(item.GPValue));
    out.push_back(',');
    AppendAnsiField(item.Source, out);
    out.push_back(',');
    // The paragraphs, joined by LF; quoted when there are two or more, or
    // one that needs it, or one that is empty: an empty field that is not
    // quoted is no description.
    const std::size_t start = out.size();
    bool any = false;
    bool quoted = false;
    TParagraphReader paragraphs(item.Desc);
    for (std::string_view paragraph; paragraphs.Next(paragraph);) {
        if (any)
            out.push_back('\n');
        quoted = quoted || any || paragraph.empty() || NeedsQuotes(paragraph);
        AppendFieldText(paragraph, out);
        any = true;
    }
    if (quoted) {
        out.insert(start, 1, '"');
        out.push_back('"');
    }
    out.append("\r\n");
}

TImportResult ParseCsvFile(std::string_view bytes, TItemTable& table, const QString& path)
{
    return ReadImportText(bytes, QStringLiteral("row"), table, [&path](std::string_view text, TImportBuilder& builder) {
        return ReadCsvText(text, builder, path);
    });
}

TImportResult ReadCsvFileInto(const QString& path, TItemTable& table)
{
    // A full list's file is far larger than the reader's usual limit.
    TFileBytes bytes;
    if (TIoError error = ReadWholeFile(path, bytes, MaxTextFileSize)) {
        TImportResult failed;
        failed.Error = error;
        return failed;
    }
    return ParseCsvFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), table, path);
}
