// The text searches over names and descriptions, the search text they take, and the no-result restore.
#pragma once

#include "catalogue/Catalogue.h"
#include "catalogue/ItemTable.h"

#include <QString>

#include <string_view>

// What OK in the search dialog does with the typed text: a non-empty text
// becomes the catalogue's folded SearchText (cut to a short string) and the
// search is accepted, whole words or not; an empty one is not.
void AcceptSearchText(TCatalogue& catalogue, std::string_view typed, bool wholeWords = false);
// Cancel, Escape or closing the dialog.
void CancelSearchText(TCatalogue& catalogue);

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

// After the search dialog closed: the catalogue's accepted search, if any,
// over its items, then the no-result restore. What a search button does
// between dialog and refresh.
void RunAcceptedSearch(TCatalogue& catalogue, TSearchField field);

QString NoItemsFoundMessage();
// The common end of every search and filter: when no item is shown, shows
// them all again and tells the user. True when it restored.
bool RestoreIfNoneShown(TItemTable& table);
