// The import builder: a spreadsheet or script file's items, field by field, appended only once all is read.
#pragma once

#include "DataFile.h"
#include "FieldText.h"
#include "ImportNotes.h"
#include "ImportRules.h"
#include "IoError.h"
#include "Utf8Text.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

struct TImportResult
{
    TIoError Error; // the file could not be read: nothing was added
    QString Refused; // not empty: why the file was refused; nothing was added
    TDataReadResult Merge; // what appending to the table did (doubles, a full table)
    int UnknownKinds = 0; // items whose kind matched no kind: read as kind 0
    int Replaced = 0; // characters that Windows-1252 cannot hold, read as '?'
    int CutDescriptions = 0; // descriptions cut at the last whole line that fits 30000 bytes
    TImportNotes Notes; // what the reader guessed, for the report after the import
};

// Builds the items of a spreadsheet or script file, one field at a time, and
// appends them to the table only once the whole file has been read: a file
// that is refused adds nothing.
class TImportBuilder
{
public:
    // `utf8`: the file's text is UTF-8; otherwise it is read as Windows-1252.
    // `placeWord` names what holds an item in messages ("row", "object").
    TImportBuilder(bool utf8, QString placeWord);
    ~TImportBuilder();

    bool Utf8() const { return m_utf8; }
    // Text of the file, converted to Windows-1252 and appended to `out`.
    void AppendText(std::string_view raw, AnsiString& out);
    // Where a reader decodes a field (see FieldText.h): the text of a name,
    // source, kind or value, before it is set below; the current item's
    // description; the count of characters that became '?'.
    TFieldText& FieldText() { return m_text; }
    TDescLines& Description() { return m_desc; }
    int& Replaced() { return m_result.Replaced; }

    void BeginItem();
    // Already Windows-1252 text from here on.
    void SetName(std::string_view text);
    void SetSource(std::string_view text);
    void SetKind(std::string_view text);
    void SetKindName(std::string_view text);
    // False (and the import refused) when the text is not a value; `place`
    // is the row's or object's number, `column` the file's own name for the
    // field (UTF-8). Messages are made only when they are needed.
    bool SetValue(TImportField field, std::string_view text, int place, std::string_view column);
    // Adds a text to the description that was not decoded into it in place:
    // as a whole (an empty text adds no line), or as one line of it (which
    // is at least one stored line, even when empty).
    void SetDescription(std::string_view text);
    void AddDescriptionLine(std::string_view text);
    // The field's text set as the field's own setter above sets it (a
    // description as a whole; an unknown field not at all). False when it is
    // a value that is not one.
    bool SetField(TImportField field, std::string_view text, int place, std::string_view column);
    void EndItem();

    void Refuse(const QString& message);
    bool IsRefused() const { return !m_result.Refused.isEmpty(); }
    int ItemsBuilt() const { return static_cast<int>(m_items.size()); }

    // Appends the items as the data file reader does (doubles, the 2000-item
    // limit), unless the import was refused.
    TImportResult Finish(TItemTable& table);

private:
    bool m_utf8;
    QString m_placeWord;
    TImportResult m_result;
    std::vector<std::unique_ptr<TItemRec>> m_items;
    std::unique_ptr<TItemRec> m_item;
    AnsiString m_kind;
    AnsiString m_kindName;
    bool m_hasKind = false;
    bool m_hasKindName = false;
    TFieldText m_text;
    TDescLines m_desc;
    TDescChunks m_chunks;
};

// How far a reader read a text: every byte before `Read` was decoded (and so,
// in UTF-8 text, checked); `NotUtf8` when it came upon a byte that is not.
struct TTextRead
{
    std::size_t Read = 0;
    bool NotUtf8 = false;
};

// Reads a spreadsheet or script file's text (without a UTF-8 byte-order
// mark) as UTF-8 and, when it is not, as Windows-1252. `read(text, builder)`
// reads the text with a builder of that kind and says how far it read; when,
// reading UTF-8, it comes upon a byte that is not, the text is read again, as
// Windows-1252. A reader checks every byte it decodes as it goes, so that a
// file that is not UTF-8 is mostly found out early; the bytes after the point
// where it stopped (a refused or broken file) are checked before its items or
// its refusal are kept, since one of them not being UTF-8 makes the file
// Windows-1252 from its first byte.
template<class Read>
TImportResult ReadImportText(std::string_view bytes, const QString& placeWord, TItemTable& table, Read read)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    {
        TImportBuilder builder(true, placeWord);
        const TTextRead done = read(bytes, builder);
        if (!done.NotUtf8 && IsValidUtf8(bytes.substr(std::min(done.Read, bytes.size()))))
            return builder.Finish(table);
    }
    TImportBuilder builder(false, placeWord);
    read(bytes, builder);
    return builder.Finish(table);
}

// The messages of such an import. Refusals name the file where they are
// reported (ReportOpen); the path arguments are the file's name.
QString ImportNumberMessage(const QString& place, const QString& column, const QString& text);
QString ImportNoNameMessage(const QString& path);
QString ImportSyntaxMessage(const QString& path, const QString& what);
QString UnknownKindsMessage(int count);
QString ReplacedCharactersMessage(int count);
QString DescriptionsCutMessage(int count);
