// The import builder: a spreadsheet or script file's items, field by field, appended only once all is read.
#pragma once

#include "DataFile.h"
#include "ImportRules.h"
#include "IoError.h"

#include <QString>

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

    // Text of the file, converted to Windows-1252 and appended to `out`.
    void AppendText(std::string_view raw, AnsiString& out);
    void AppendCodePoint(char32_t cp, AnsiString& out);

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
    // The description as one text, or one line of it at a time (each of
    // which is at least one stored line, even when empty).
    void SetDescription(std::string_view text);
    void AddDescriptionLine(std::string_view text);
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
    std::vector<std::uint8_t> m_work;
    std::size_t m_used = 0;
    bool m_cut = false;
    TDescChunks m_chunks;
};

// A file's text for one of the readers above, without a UTF-8 byte-order
// mark, and whether it is UTF-8.
struct TImportText
{
    std::string_view Bytes;
    bool Utf8 = true;
};
TImportText ImportTextOf(std::string_view bytes);

// The messages of such an import. Refusals name the file where they are
// reported (ReportImport); the path arguments are the file's name.
QString ImportNumberMessage(const QString& place, const QString& column, const QString& text);
QString ImportNoNameMessage(const QString& path);
QString ImportSyntaxMessage(const QString& path, const QString& what);
QString UnknownKindsMessage(int count);
QString ReplacedCharactersMessage(int count);
QString DescriptionsCutMessage(int count);

// Tells the user what the import said, as the data file reader does for its
// own messages. False when nothing was read (an input/output error or a refused file).
bool ReportImport(const TImportResult& result, const QString& path);
