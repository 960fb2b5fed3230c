// The text searches over names and descriptions, the search text they take, and the no-result restore.
#pragma once

#include "catalogue/ItemTable.h"

#include <QString>

#include <string_view>

// The text of the last search dialog that ended with OK and a non-empty text,
// upper-cased (a..z only). Empty at start.
extern AnsiString SearchText;
// Whether the last use of the search dialog ended with OK and a non-empty text.
extern bool SearchAccepted;

// What OK in the search dialog does with the typed text: a non-empty text
// becomes the upper-cased SearchText (cut to a short string) and the search
// is accepted; an empty one is not.
void AcceptSearchText(std::string_view typed);
// Cancel, Escape or closing the dialog.
void CancelSearchText();

// The three search buttons, by their tag.
enum class TSearchField { Names = 0, Descriptions = 1, NamesAndDescriptions = 2 };

// Each search takes the upper-cased search string s, visits the whole table
// and sets every item's Shown flag (the name search leaves the flags alone
// when s has no terms).
void SearchNames(TItemTable& table, std::string_view s);
void SearchDescriptions(TItemTable& table, std::string_view s);
void SearchNamesAndDescriptions(TItemTable& table, std::string_view s);
void RunTextSearch(TItemTable& table, TSearchField field, std::string_view s);

// After the search dialog closed: the accepted search, if any, then the
// no-result restore. What a search button does between dialog and refresh.
void RunAcceptedSearch(TItemTable& table, TSearchField field);

QString NoItemsFoundMessage();
// The common end of every search and filter: when no item is shown, shows
// them all again and tells the user. True when it restored.
bool RestoreIfNoneShown(TItemTable& table);
