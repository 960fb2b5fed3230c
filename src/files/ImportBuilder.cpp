// Building imported items record by record, refusing a file whole, and the import's messages and report.
#include "ImportBuilder.h"

#include "ItemMerge.h"
#include "Utf8Text.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Notify.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Empty text counts as blank too, since all_of holds on an empty range; Offer relies on this to
// turn empty cells away.
bool IsBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// UTF-16 text, of the byte order `bigEndian`, as UTF-8; a lone surrogate
// becomes U+FFFD (which Windows-1252 has not: it is read as '?' and counted).
std::string Utf16AsUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    };
    // A last odd byte is half a unit and is dropped, which also keeps unit() from reading past the
    // end.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of 2 skips the low half, which would otherwise come round
            // again as a lone surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendCodePointAsUtf8(cp, out);
    }
    return out;
}

// The first byte from p on that ends a line (CR, LF) or, in UTF-8 text
// (`utf8`), is not ASCII; else end. `begin` is where the text begins. 16
// bytes at a time where the processor has SSE2 (every x86-64 has): the last
// ones are the 16 that end at end, those before p left out.
const char* FindLineEndOrNonAscii(const char* p, const char* begin, const char* end, bool utf8)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // The sign bits of the 16 bytes mark those from 0x80 on; with a mask of 0 they are ignored, so
    // Windows-1252 letters do not stop the search.
    const int highBits = utf8 ? 0xFFFF : 0;
    const auto found = [&](const char* at) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(c, cr), _mm_cmpeq_epi8(c, lf)))
                                     | (_mm_movemask_epi8(c) & highBits));
    };
    for (; end - p >= 16; p += 16)
        if (const unsigned bits = found(p))
            return p + std::countr_zero(bits);
    // Needs 16 bytes since `begin`, or the load would start before the text. With 5 bytes left,
    // the shift by 11 drops the bits of the 11 bytes already searched, and bit 0 then stands for
    // p.
    if (p < end && end - begin >= 16) {
        const unsigned bits = found(end - 16) >> (16 - (end - p));
        return bits != 0 ? p + std::countr_zero(bits) : end;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n' && !(utf8 && static_cast<unsigned char>(*p) >= 0x80))
        ++p;
    return p;
}

} // namespace

void TImportPacker::Clear()
{
    m_packer.Clear();
}

// Each turn either converts one character and stays in the paragraph, or stores the paragraph and
// steps over its line end. ASCII runs are found in one search, and a paragraph that needed no
// conversion goes to the packer without a copy.
void TImportPacker::AddText(std::string_view text, bool utf8, int& replaced)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    // The paragraph at hand, where it had to be converted; else it is stored from the text as it stands.
    m_paragraph.clear();
    for (;;) {
        const char* const stop = FindLineEndOrNonAscii(p, text.data(), end, utf8);
        if (stop < end && *stop != '\r' && *stop != '\n') {
            // A character that is not ASCII, in Windows-1252.
            m_paragraph.append(p, stop);
            char32_t cp = 0;
            // A malformed sequence gives length 0: it is read as U+FFFD, and p still moves on by
            // one byte, without which the loop would never end.
            const std::size_t length = DecodeUtf8(stop, end, cp);
            AppendCodePointAsAnsi(length > 0 ? cp : char32_t(0xFFFD), m_paragraph, replaced);
            p = stop + std::max<std::size_t>(length, 1);
            continue;
        }
        if (m_paragraph.empty()) {
            m_packer.Add(std::string_view(p, static_cast<std::size_t>(stop - p)));
        } else {
            m_paragraph.append(p, stop);
            m_packer.Add(m_paragraph);
            m_paragraph.clear();
        }
        // Tested after the paragraph is stored, so text that ends in a line end gives one more,
        // empty paragraph: "a" LF is stored as "a" and "".
        if (stop == end)
            return;
        // CR LF, LF and CR end a paragraph.
        p = stop + (*stop == '\r' && stop + 1 < end && stop[1] == '\n' ? 2 : 1);
    }
}

// Without a UTF-16 mark the result's Text is a view of `bytes`, which must then outlive it. A
// UTF-8 mark is only removed: what follows is still checked, and one malformed sequence makes the
// whole file Windows-1252.
TImportText DecodeImportText(std::string_view bytes)
{
    TImportText text;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        text.Converted = Utf16AsUtf8(bytes.substr(2), bytes[0] == '\xFE');
        text.Text = text.Converted;
        return text;
    }
    text.Text = bytes;
    text.Utf8 = IsValidUtf8(bytes);
    return text;
}

TImportBuilder::TImportBuilder(const TImportText& text, QString placeWord, bool decimalComma)
    : m_utf8(text.Utf8)
    , m_placeWord(std::move(placeWord))
    , m_decimalComma(decimalComma)
{
}

TImportBuilder::~TImportBuilder() = default;

// Every call on UTF-8 text adds to the count of replaced characters, so a text should be converted
// once, and only when it is going to be used.
std::string_view TImportBuilder::AnsiText(std::string_view raw)
{
    if (!m_utf8)
        return raw;
    m_ansi.clear();
    AppendUtf8AsAnsi(raw, m_ansi, m_result.Replaced);
    return m_ansi;
}

AnsiString TImportBuilder::Ansi(std::string_view raw)
{
    if (!m_utf8)
        return AnsiString(raw);
    AnsiString out;
    AppendUtf8AsAnsi(raw, out, m_result.Replaced);
    return out;
}

QString TImportBuilder::Unicode(std::string_view raw) const
{
    return m_utf8 ? QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())) : AnsiToUnicode(raw);
}

// Only the ranks are reset: a cell's old text stays behind, keeping its memory for the next
// record, and must not be read while its Rank is below 0.
void TImportBuilder::BeginItem(int place)
{
    m_place = place;
    for (TCell& cell : m_cells)
        cell.Rank = -1;
    m_descRank = -1;
    m_desc.Clear();
    m_descReplaced = 0;
}

bool TImportBuilder::Offer(TImportColumn column, std::string_view text)
{
    if (column.Field == TImportField::Unknown || IsBlankText(text))
        return false;
    const TCell& cell = Cell(column.Field);
    // Strictly lower, so of two columns with the same rank the first one set stays. With rank 2
    // kept, rank 1 replaces it and another 2 does not.
    return cell.Rank < 0 || column.Rank < cell.Rank;
}

void TImportBuilder::SetField(TImportColumn column, std::string_view text, std::string_view columnName)
{
    // Descriptions bypass Offer and its test for blanks: one of spaces only counts as present, and
    // only an empty one leaves the kept description in place.
    if (column.Field == TImportField::Description) {
        if (BeginDescription(column.Rank)) {
            AddDescriptionText(text);
            EndDescription(!text.empty());
        }
        return;
    }
    if (!Offer(column, text))
        return;
    // The file's bytes are kept as they are and converted in EndItem, so a column that loses to a
    // better one adds nothing to the replaced characters.
    TCell& cell = Cell(column.Field);
    cell.Rank = column.Rank;
    cell.Text.assign(text);
    cell.Column.assign(columnName);
}

void TImportBuilder::SetValue(TImportColumn column, std::string_view amount, std::string_view unit,
                              std::string_view columnName)
{
    // "5" and "gp" become "5 gp". With both empty the text is a single space, which Offer turns
    // away as blank.
    m_unitText.assign(amount);
    m_unitText.push_back(' ');
    m_unitText.append(unit);
    SetField(column, m_unitText, columnName);
}

// The new description is built beside the kept one, which stays whole until EndDescription accepts
// the new one. After false the caller must not call EndDescription(true): it would swap in
// whatever an earlier reading left in m_nextDesc.
bool TImportBuilder::BeginDescription(int rank)
{
    if (m_descRank >= 0 && rank >= m_descRank)
        return false;
    m_nextRank = rank;
    m_nextDesc.Clear();
    m_nextReplaced = 0;
    return true;
}

void TImportBuilder::AddDescriptionText(std::string_view text)
{
    m_nextDesc.AddText(text, m_utf8, m_nextReplaced);
}

void TImportBuilder::EndDescription(bool present)
{
    if (!present)
        return;
    // The replaced description lands in m_nextDesc, to be cleared by the next BeginDescription.
    // Its count of replaced characters goes with it, so only the description an item really gets
    // is counted.
    std::swap(m_desc, m_nextDesc);
    m_descRank = m_nextRank;
    m_descReplaced = m_nextReplaced;
}

// A field with no cell leaves the item's value as it was created. A number out of range refuses
// the whole file, not just this item.
void TImportBuilder::SetItemValue(TImportField field, TCell& cell)
{
    if (cell.Rank < 0)
        return;
    // Read in UTF-8 whatever the file's text, so that a Windows-1252 file
    // gives the values the same text in UTF-8 gives.
    std::string_view text = cell.Text;
    if (!m_utf8) {
        m_valueText.clear();
        AppendAnsiAsUtf8(cell.Text, m_valueText);
        text = m_valueText;
    }
    const TValueText value = ParseValueText(text, m_decimalComma);
    if (value.Has(ValueOutOfRange)) {
        Refuse(ImportRangeMessage(QStringLiteral("%1 %2").arg(m_placeWord).arg(m_place), Unicode(cell.Column),
                                  Unicode(cell.Text)));
        return;
    }
    TImportNotes& notes = m_result.Notes;
    notes.ConvertedCoins += value.Has(ValueConvertedCoin) ? 1 : 0;
    notes.NoNumberCells += value.Has(ValueNoNumber) ? 1 : 0;
    notes.RoundedValues += value.Has(ValueRounded) ? 1 : 0;
    (field == TImportField::XP ? m_item->XPValue : m_item->GPValue) = value.Value;
}

// True means that reading can go on, not that an item was added: records without a name, or past
// the limit, are counted and passed over.
bool TImportBuilder::EndItem()
{
    if (IsRefused())
        return false;
    TImportNotes& notes = m_result.Notes;
    TCell& name = Cell(TImportField::Name);
    if (name.Rank < 0) {
        ++notes.EmptyRowsSkipped; // a row without a name is never an item
        return true;
    }
    // Comes after the test for a name, so that empty rows in a full list are not counted as items
    // left out.
    if (m_items.size() >= std::size_t(MaxItems)) {
        ++m_result.Merge.LeftOut; // the list is full: read no further item
        return true;
    }
    m_item = std::make_unique<TItemRec>();
    m_item->Kind = NewItemKind;
    m_item->SetName(AnsiText(name.Text));
    if (IsBlankText(m_item->Name)) {
        ++notes.EmptyRowsSkipped; // blank in the bytes a name holds: no name either
        return true;
    }
    if (const TCell& source = Cell(TImportField::Source); source.Rank >= 0)
        m_item->SetSource(AnsiText(source.Text));
    // Without a kind cell the item keeps NewItemKind; UnmatchedKind is for a text that was there
    // but matched nothing.
    if (const TCell& kind = Cell(TImportField::Kind); kind.Rank >= 0) {
        const std::string_view type = AnsiText(kind.Text);
        TItemKind k = 0;
        if (ImportKind(type, m_item->Name, k)) {
            m_item->Kind = k;
        } else {
            m_item->Kind = UnmatchedKind;
            // Copied, since `type` may be a view of m_ansi, which the next conversion overwrites;
            // the report gets at most 80 bytes of it.
            notes.AddUnmatchedType(AnsiString(type.substr(0, 80)), UnmatchedKind);
        }
    }
    // Both values are read even if the first refuses the file; Refuse keeps the first message.
    SetItemValue(TImportField::XP, Cell(TImportField::XP));
    SetItemValue(TImportField::GP, Cell(TImportField::GP));
    if (IsRefused())
        return false;
    // Counted only here, past every early return, so that skipped records add nothing to the
    // description counts.
    if (m_desc.Cut())
        ++m_result.CutDescriptions;
    m_result.Replaced += m_descReplaced;
    m_item->Desc = m_chunks.Make(m_desc.Block().data(), m_desc.Block().size());
    m_item->Shown = true;
    m_items.push_back(std::move(m_item));
    ++notes.ItemsRead;
    return true;
}

void TImportBuilder::Refuse(const QString& message)
{
    // The first reason stands. An empty message would refuse nothing, as IsRefused only looks at
    // whether this text is empty.
    if (m_result.Refused.isEmpty())
        m_result.Refused = message;
}

// To be called once, after the last record: the items are moved out, while the counts in m_result
// stay.
TImportResult TImportBuilder::Finish(TItemTable& table)
{
    TImportResult result = m_result;
    if (IsRefused()) {
        // The counts belong to items that were never added.
        result.Replaced = result.CutDescriptions = 0;
        result.Notes = TImportNotes();
        result.Merge = TDataReadResult();
        m_items.clear();
        return result;
    }
    // Saved because merge.Result() overwrites Merge below. If EndItem left out 3 items and the
    // merge 2 more, the result says 5.
    const int leftOutWhenFull = result.Merge.LeftOut;
    TItemMerge merge(table, static_cast<std::size_t>(table.Count()) + m_items.size());
    for (auto& item : m_items)
        merge.Merge(std::move(item));
    m_items.clear();
    result.Merge = merge.Result();
    result.Merge.LeftOut += leftOutWhenFull;
    return result;
}

QString ImportRangeMessage(const QString& place, const QString& column, const QString& text)
{
    // One arg() call with all three texts fills the places in a single pass, so a "%1" inside a
    // cell's text is shown as it stands.
    return QStringLiteral("The file was not read: %1, column \"%2\" holds \"%3\", a number outside the values an "
                          "item can hold (-2147483648 to 2147483647). No item was added.")
        .arg(place, column, text);
}

QString ImportNoNameMessage(const QString&)
{
    return QStringLiteral("The file has no name column, so no item could be read from it.");
}

QString ImportSyntaxMessage(const QString&, const QString& what)
{
    // `what` stands in the middle of a sentence and should come without a full stop of its own.
    return QStringLiteral("The file could not be read: %1. No item was added.").arg(what);
}

QString ReplacedCharactersMessage(int count)
{
    return QStringLiteral("%1 character(s) that the item list cannot hold were read as \"?\".").arg(count);
}

QString DescriptionsCutMessage(int count)
{
    return QStringLiteral("%1 description(s) were longer than %2 bytes and were cut at their last whole line.")
        .arg(count)
        .arg(DescWorkArea);
}
