// Accepting the search text, the name and description searches, and the restore when nothing is found.
#include "TextSearch.h"

#include "BlockScanner.h"
#include "SearchFold.h"
#include "SearchTerms.h"
#include "catalogue/Description.h"
#include "catalogue/Notify.h"

#include <algorithm>
#include <vector>

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A long list lies far out of the processor's caches: the record some steps
// on is asked for ahead, and once it has come, the texts it points to.
void PrefetchAhead(const TItemTable& table, int i, bool withBlock)
{
    const int n = table.Count();
    if (i + 16 < n)
        __builtin_prefetch(&table[i + 16]);
    if (i + 8 < n) {
        const TItemRec& next = table[i + 8];
        __builtin_prefetch(next.Name.data());
        if (withBlock) {
            __builtin_prefetch(next.Source.data());
            __builtin_prefetch(next.Desc.data());
        }
    }
}

// A name or source: anywhere, or as whole words.
bool FoundInText(const TBlockScanner& scanner, std::string_view text, bool wholeWords)
{
    return wholeWords ? scanner.FoundWordIn(Bytes(text)) : scanner.FoundIn(Bytes(text));
}

// The description searches; withName adds the name test of the combined search.
void SearchBlocks(TItemTable& table, std::string_view s, bool withName, const QString& status, bool wholeWords)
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
    // scanner folds their bytes as it reads, so nothing is copied per item.
    const TBlockScanner whole(s);
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i + 1, n);
        PrefetchAhead(table, i, true);
        TItemRec& item = table[i];
        const std::span<const std::uint8_t> block(item.Desc.data(), item.DescLen());
        bool found = std::any_of(scanners.begin(), scanners.end(), [block, wholeWords](const TBlockScanner& scanner) {
            return wholeWords ? scanner.FoundWordInBlock(block) : scanner.FoundIn(block);
        });
        if (!found && withName)
            found = FoundInText(whole, item.Name, wholeWords);
        if (!found)
            found = FoundInText(whole, item.Source, wholeWords);
        item.Shown = found;
    }
}

} // namespace

void AcceptSearchText(TCatalogue& catalogue, std::string_view typed, bool wholeWords)
{
    if (typed.empty()) {
        catalogue.SearchAccepted = false;
        return;
    }
    catalogue.SearchText = SearchFoldStr(typed.substr(0, MaxSearchTextLen));
    catalogue.SearchWholeWords = wholeWords;
    catalogue.SearchAccepted = true;
}

void CancelSearchText(TCatalogue& catalogue)
{
    catalogue.SearchAccepted = false;
}

void SearchNames(TItemTable& table, std::string_view s, bool wholeWords)
{
    s = s.substr(0, MaxSearchTextLen);
    Progress().SetStatus(QStringLiteral("Searching Spell Names..."));
    const std::vector<AnsiString> terms = SearchTerms(s);
    // An empty term matches nothing; each name is read in place.
    std::vector<TBlockScanner> scanners;
    for (const AnsiString& term : terms)
        if (!term.empty())
            scanners.emplace_back(term);
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i + 1, n);
        if (terms.empty())
            continue; // no terms: the flag stays as it was
        PrefetchAhead(table, i, false);
        TItemRec& item = table[i];
        item.Shown = std::any_of(scanners.begin(), scanners.end(), [&item, wholeWords](const TBlockScanner& scanner) {
            return FoundInText(scanner, item.Name, wholeWords);
        });
    }
}

void SearchDescriptions(TItemTable& table, std::string_view s, bool wholeWords)
{
    SearchBlocks(table, s, false, QStringLiteral("Searching Spell Descriptions ..."), wholeWords);
}

void SearchNamesAndDescriptions(TItemTable& table, std::string_view s, bool wholeWords)
{
    SearchBlocks(table, s, true, QStringLiteral("Searching Spell Names and Descriptions ..."), wholeWords);
}

void RunTextSearch(TItemTable& table, TSearchField field, std::string_view s, bool wholeWords)
{
    switch (field) {
    case TSearchField::Names:
        SearchNames(table, s, wholeWords);
        return;
    case TSearchField::Descriptions:
        SearchDescriptions(table, s, wholeWords);
        return;
    case TSearchField::NamesAndDescriptions:
        SearchNamesAndDescriptions(table, s, wholeWords);
        return;
    }
}

void RunAcceptedSearch(TCatalogue& catalogue, TSearchField field)
{
    if (catalogue.SearchAccepted)
        RunTextSearch(catalogue.Items, field, catalogue.SearchText, catalogue.SearchWholeWords);
    RestoreIfNoneShown(catalogue.Items);
}

bool QuickMatches(std::string_view foldedName, std::string_view foldedTyped)
{
    return foldedName.substr(0, foldedTyped.size()) == foldedTyped;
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
