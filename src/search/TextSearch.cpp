// Accepting the search text, the name and description searches, and the restore when nothing is found.
#include "TextSearch.h"

#include "BlockScanner.h"
#include "SearchTerms.h"
#include "catalogue/Description.h"
#include "catalogue/Notify.h"

#include <algorithm>
#include <vector>

AnsiString SearchText;
bool SearchAccepted = false;

namespace {

// Whether the (upper-cased) needle stands in the (upper-cased) text. An
// empty needle stands nowhere.
bool Occurs(std::string_view needle, std::string_view text)
{
    return !needle.empty() && text.find(needle) != std::string_view::npos;
}

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The description searches; withName adds the name test of the combined search.
void SearchBlocks(TItemTable& table, std::string_view s, bool withName, const QString& status)
{
    s = s.substr(0, MaxSearchTextLen);
    Progress().SetStatus(status);
    // Each block is scanned in place, as stored: nothing is copied, so no
    // block is too large, not even one of the 65535 bytes a data file allows.
    std::vector<TBlockScanner> scanners;
    for (const AnsiString& term : SearchTerms(s))
        if (!term.empty()) // an empty term matches nothing
            scanners.emplace_back(term);
    // The whole string, & included, is looked for in names and sources; the
    // scanner raises their bytes as it reads, so nothing is copied per item.
    const TBlockScanner whole(s);
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i + 1, n);
        TItemRec& item = table[i];
        const std::span<const std::uint8_t> block(item.Desc.data(), item.DescLen());
        bool found = std::any_of(scanners.begin(), scanners.end(),
                                 [block](const TBlockScanner& scanner) { return scanner.FoundIn(block); });
        if (!found && withName)
            found = whole.FoundIn(Bytes(item.Name));
        if (!found)
            found = whole.FoundIn(Bytes(item.Source));
        item.Shown = found;
    }
}

} // namespace

void AcceptSearchText(std::string_view typed)
{
    if (typed.empty()) {
        SearchAccepted = false;
        return;
    }
    SearchText = UpperCaseStr(typed.substr(0, MaxSearchTextLen));
    SearchAccepted = true;
}

void CancelSearchText()
{
    SearchAccepted = false;
}

void SearchNames(TItemTable& table, std::string_view s)
{
    s = s.substr(0, MaxSearchTextLen);
    Progress().SetStatus(QStringLiteral("Searching Spell Names..."));
    const std::vector<AnsiString> terms = SearchTerms(s);
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i + 1, n);
        if (terms.empty())
            continue; // no terms: the flag stays as it was
        TItemRec& item = table[i];
        const AnsiString name = UpperCaseStr(item.Name);
        item.Shown
            = std::any_of(terms.begin(), terms.end(), [&name](const AnsiString& term) { return Occurs(term, name); });
    }
}

void SearchDescriptions(TItemTable& table, std::string_view s)
{
    SearchBlocks(table, s, false, QStringLiteral("Searching Spell Descriptions ..."));
}

void SearchNamesAndDescriptions(TItemTable& table, std::string_view s)
{
    SearchBlocks(table, s, true, QStringLiteral("Searching Spell Names and Descriptions ..."));
}

void RunTextSearch(TItemTable& table, TSearchField field, std::string_view s)
{
    switch (field) {
    case TSearchField::Names:
        SearchNames(table, s);
        return;
    case TSearchField::Descriptions:
        SearchDescriptions(table, s);
        return;
    case TSearchField::NamesAndDescriptions:
        SearchNamesAndDescriptions(table, s);
        return;
    }
}

void RunAcceptedSearch(TItemTable& table, TSearchField field)
{
    if (SearchAccepted)
        RunTextSearch(table, field, SearchText);
    RestoreIfNoneShown(table);
}

QString NoItemsFoundMessage()
{
    return QStringLiteral("No items found. Restoring full item list.");
}

bool RestoreIfNoneShown(TItemTable& table)
{
    const int n = table.Count();
    for (int i = 0; i < n; ++i)
        if (table[i].Shown)
            return false;
    for (int i = 0; i < n; ++i)
        table[i].Shown = true;
    Progress().RestorePointer();
    Notify().ConfirmNotice(NoItemsFoundMessage());
    return true;
}
