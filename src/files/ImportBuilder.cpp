// Building imported items field by field, refusing a file whole, and the import's messages and report.
#include "ImportBuilder.h"

#include "ItemMerge.h"
#include "SafeFile.h"
#include "Utf8Text.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Notify.h"

TImportBuilder::TImportBuilder(bool utf8, QString placeWord)
    : m_utf8(utf8)
    , m_placeWord(std::move(placeWord))
    , m_text(m_result.Replaced)
    , m_desc(m_result.Replaced)
{
}

TImportBuilder::~TImportBuilder() = default;

void TImportBuilder::AppendText(std::string_view raw, AnsiString& out)
{
    if (m_utf8)
        AppendUtf8AsAnsi(raw, out, m_result.Replaced);
    else
        out.append(raw);
}

void TImportBuilder::BeginItem()
{
    m_item.reset(new TItemRec);
    m_item->Kind = NewItemKind;
    m_hasKind = m_hasKindName = false;
    m_desc.Clear();
}

void TImportBuilder::SetName(std::string_view text)
{
    m_item->SetName(text);
}

void TImportBuilder::SetSource(std::string_view text)
{
    m_item->SetSource(text);
}

void TImportBuilder::SetKind(std::string_view text)
{
    m_kind.assign(text);
    m_hasKind = true;
}

void TImportBuilder::SetKindName(std::string_view text)
{
    m_kindName.assign(text);
    m_hasKindName = true;
}

bool TImportBuilder::SetValue(TImportField field, std::string_view text, int place, std::string_view column)
{
    std::int32_t value = 0;
    if (!ImportValue(text, value)) {
        Refuse(ImportNumberMessage(QStringLiteral("%1 %2").arg(m_placeWord).arg(place),
                                   QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size())),
                                   AnsiToUnicode(text)));
        return false;
    }
    (field == TImportField::XP ? m_item->XPValue : m_item->GPValue) = value;
    return true;
}

void TImportBuilder::SetDescription(std::string_view text)
{
    m_desc.AddText(text, false);
}

void TImportBuilder::AddDescriptionLine(std::string_view text)
{
    m_desc.AddText(text, true);
}

bool TImportBuilder::SetField(TImportField field, std::string_view text, int place, std::string_view column)
{
    switch (field) {
    case TImportField::Name:
        SetName(text);
        break;
    case TImportField::Kind:
        SetKind(text);
        break;
    case TImportField::KindName:
        SetKindName(text);
        break;
    case TImportField::XP:
    case TImportField::GP:
        return SetValue(field, text, place, column);
    case TImportField::Source:
        SetSource(text);
        break;
    case TImportField::Description:
        SetDescription(text);
        break;
    case TImportField::Unknown:
        break;
    }
    return true;
}

void TImportBuilder::EndItem()
{
    // An empty kind field counts as none; the kind name stands in for a missing kind.
    const bool kind = m_hasKind && m_kind.find_first_not_of(" \t") != AnsiString::npos;
    const bool kindName = m_hasKindName && m_kindName.find_first_not_of(" \t") != AnsiString::npos;
    if (kind || kindName) {
        TItemKind k = 0;
        if (ImportKind(kind ? m_kind : m_kindName, k)) {
            m_item->Kind = k;
        } else {
            // As the text import reads a kind character it does not know.
            m_item->Kind = 0;
            ++m_result.UnknownKinds;
        }
    }
    if (m_desc.Cut())
        ++m_result.CutDescriptions;
    const std::span<const std::uint8_t> block = m_desc.Block();
    m_item->Desc = m_chunks.Make(block.data(), block.size());
    m_item->Shown = true;
    m_items.push_back(std::move(m_item));
}

void TImportBuilder::Refuse(const QString& message)
{
    if (m_result.Refused.isEmpty())
        m_result.Refused = message;
}

TImportResult TImportBuilder::Finish(TItemTable& table)
{
    TImportResult result = m_result;
    if (IsRefused()) {
        // The counts belong to items that were never added.
        result.UnknownKinds = result.Replaced = result.CutDescriptions = 0;
        m_items.clear();
        return result;
    }
    TItemMerge merge(table, static_cast<std::size_t>(table.Count()) + m_items.size());
    for (auto& item : m_items)
        merge.Merge(std::move(item));
    m_items.clear();
    result.Merge = merge.Result();
    return result;
}

QString ImportNumberMessage(const QString& place, const QString& column, const QString& text)
{
    return QStringLiteral("The file was not read: %1, column \"%2\" holds \"%3\", which is not a whole number. "
                          "No item was added.")
        .arg(place, column, text);
}

QString ImportNoNameMessage(const QString&)
{
    return QStringLiteral("The file has no name column, so no item could be read from it.");
}

QString ImportSyntaxMessage(const QString&, const QString& what)
{
    return QStringLiteral("The file could not be read: %1. No item was added.").arg(what);
}

QString UnknownKindsMessage(int count)
{
    return QStringLiteral("%1 item(s) had a kind that is not known; they were read as \"%2\".")
        .arg(count)
        .arg(QString::fromLatin1(Kinds[0].Caption));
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
