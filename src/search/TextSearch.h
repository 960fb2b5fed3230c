// The text searches over names and descriptions, the search text they take, and the no-result restore.
#pragma once

#include "catalogue/ItemTable.h"

#include <QString>

#include <string_view>

// The text of the last search dialog that ended with OK and a non-empty text,
// folded as the searches compare it (SearchFoldStr: capitals, accents left
// out). Empty at start.
extern AnsiString SearchText;
// Whether the last use of the search dialog ended with OK and a non-empty text.
extern bool SearchAccepted;
// Whether that search takes whole words only.
extern bool SearchWholeWords;

// What OK in the search dialog does with the typed text: a non-empty text
// becomes the folded SearchText (cut to a short string) and the search is
// accepted, whole words or not; an empty one is not.
void AcceptSearchText(std::string_view typed, bool wholeWords = false);
// Cancel, Escape or closing the dialog.
void CancelSearchText();

// The three search buttons, by their tag.
enum class TSearchField { Names = 0, Descriptions = 1, NamesAndDescriptions = 2 };

// Each search takes the folded search string s, visits the whole table and
// sets every item's Shown flag (the name search leaves the flags alone when s
// has no terms). A letter matches its capital and its forms with accents.
// With wholeWords a term is found only where no letter or digit stands right
// before or after it, and never across two description lines.
void SearchNames(TItemTable& table, std::string_view s, bool wholeWords = false);
void SearchDescriptions(TItemTable& table, std::string_view s, bool wholeWords = false);
void SearchNamesAndDescriptions(TItemTable& table, std::string_view s, bool wholeWords = false);
void RunTextSearch(TItemTable& table, TSearchField field, std::string_view s, bool wholeWords = false);

// Quick's test: whether a name, as the searches fold it, begins with the
// typed text folded the same way. `foldedName` is SearchFoldStr of the name.
bool QuickMatches(std::string_view foldedName, std::string_view foldedTyped);

// After the search dialog closed: the accepted search, if any, then the
// no-result restore. What a search button does between dialog and refresh.
void RunAcceptedSearch(TItemTable& table, TSearchField field);

QString NoItemsFoundMessage();
// The common end of every search and filter: when no item is shown, shows
// them all again and tells the user. True when it restored.
bool RestoreIfNoneShown(TItemTable& table);
