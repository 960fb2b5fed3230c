// The import builder: a spreadsheet or script file's items, field by field, appended only once all is read.
#pragma once

#include "DataFile.h"
#include "ImportNotes.h"
#include "ImportRules.h"
#include "IoError.h"
#include "ValueText.h"
#include "catalogue/Description.h"

#include <QString>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TImportResult
{
    TIoError Error; // the file could not be read: nothing was added
    QString Refused; // not empty: why the file was refused; nothing was added
    TDataReadResult Merge; // what appending to the table did (doubles, a full table)
    int Replaced = 0; // characters that Windows-1252 cannot hold, read as '?'
    int CutDescriptions = 0; // descriptions cut at the last whole line that fits 30000 bytes
    TImportNotes Notes; // what the reader guessed, for the report after the import
};

// A CSV or JSON file's text as the readers take it: without a byte-order
// mark, UTF-16 (with one) turned into UTF-8, and whether it is UTF-8 at all
// (else it is Windows-1252). A file is one or the other as a whole.
struct TImportText
{
    std::string Converted; // the text, where it had to be converted
    std::string_view Text;
    bool Utf8 = true;
};
TImportText DecodeImportText(std::string_view bytes);

// An imported description, built paragraph by paragraph by the packer
// every reader shares (catalogue/Description.h): a paragraph longer than a
// stored line is stored as several; a line that would take the block past
// DescWorkArea bytes is left out, and so is everything after it (the
// description is cut).
class TImportPacker
{
public:
    void Clear();
    // A text whose line ends (CR LF, LF, CR) end its paragraphs; an empty
    // text is one empty paragraph. UTF-8 (`utf8`) is stored as Windows-1252,
    // a character that it cannot hold as '?', counted in `replaced`.
    void AddText(std::string_view text, bool utf8, int& replaced);
    // One paragraph of Windows-1252 text that holds no line end.
    void AddParagraph(std::string_view paragraph) { m_packer.Add(paragraph); }
    std::span<const std::uint8_t> Block() const { return m_packer.Block(); }
    bool Cut() const { return m_packer.Cut(); }

private:
    TParagraphPacker m_packer;
    AnsiString m_paragraph; // a paragraph converted
};

// Builds the items of a spreadsheet or script file, one record at a time,
// and appends them to the table only once the whole file has been read: a
// file that is refused adds nothing. The readers hand it each field's text
// as the file holds it (UTF-8 or Windows-1252, see TImportText), quotes and
// escapes undone; it converts the text, chooses among the columns of a field
// by their rank, reads values, matches kinds and counts what it guessed.
class TImportBuilder
{
public:
    // `placeWord` names what holds an item in messages ("row", "object");
    // `decimalComma`: the file's values write the decimal mark as a comma.
    TImportBuilder(const TImportText& text, QString placeWord, bool decimalComma);
    ~TImportBuilder();

    // A record; `place` is its row's or object's number, for messages.
    void BeginItem(int place);
    // A field's text; `column` is the file's own name for the column (for
    // messages). The lowest rank that is not blank counts.
    void SetField(TImportColumn column, std::string_view text, std::string_view columnName);
    // A value given as an amount and a unit apart.
    void SetValue(TImportColumn column, std::string_view amount, std::string_view unit, std::string_view columnName);
    // A description of the column of `rank`, read piece by piece: false
    // where one of a lower or the same rank is kept (nothing is then added).
    // A text of the file's (see TImportText) ends a paragraph at each line
    // end and at its end; a paragraph is one that holds no line end and is
    // Windows-1252 already (ASCII text, say). The description takes the place
    // of the one kept only where `present` (a JSON array of texts, a quoted
    // CSV field, a text that is not empty), even when it is empty then.
    bool BeginDescription(int rank);
    void AddDescriptionText(std::string_view text);
    void AddDescriptionParagraph(std::string_view paragraph) { m_nextDesc.AddParagraph(paragraph); }
    void EndDescription(bool present);
    // Ends the record: an item, unless it has no name. False once the file is refused.
    bool EndItem();

    void Refuse(const QString& message);
    bool IsRefused() const { return !m_result.Refused.isEmpty(); }
    // Text of the file as Windows-1252 (for column names in messages: as a QString).
    AnsiString Ansi(std::string_view raw);
    QString Unicode(std::string_view raw) const;

    // Appends the items as the data file reader does (doubles, the table's
    // limit), unless the import was refused.
    TImportResult Finish(TItemTable& table);

private:
    struct TCell
    {
        int Rank = -1; // none yet
        std::string Text;
        std::string Column;
    };
    TCell& Cell(TImportField field) { return m_cells[static_cast<std::size_t>(field)]; }
    bool Offer(TImportColumn column, std::string_view text);
    // The text as Windows-1252, good until the next call.
    std::string_view AnsiText(std::string_view raw);
    void SetItemValue(TImportField field, TCell& cell);

    bool m_utf8;
    QString m_placeWord;
    bool m_decimalComma;
    int m_place = 0;
    TImportResult m_result;
    std::vector<std::unique_ptr<TItemRec>> m_items;
    std::unique_ptr<TItemRec> m_item;
    std::array<TCell, 7> m_cells;
    // The description kept, and the one being read beside it; the
    // characters of each read as '?', counted once it is an item's.
    int m_descRank = -1;
    TImportPacker m_desc;
    int m_descReplaced = 0;
    int m_nextRank = -1;
    TImportPacker m_nextDesc;
    int m_nextReplaced = 0;
    std::string m_unitText; // an amount and its unit, joined
    AnsiString m_ansi; // a field's text as Windows-1252
    std::string m_valueText; // a value's text as UTF-8
    TDescChunks m_chunks;
};

// The messages of such an import. Refusals name the file where they are
// reported (ReportOpen); the path arguments are the file's name.
QString ImportRangeMessage(const QString& place, const QString& column, const QString& text);
QString ImportNoNameMessage(const QString& path);
QString ImportSyntaxMessage(const QString& path, const QString& what);
QString ReplacedCharactersMessage(int count);
QString DescriptionsCutMessage(int count);
