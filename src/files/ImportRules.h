// The field rules that the CSV and JSON readers share: column names and their precedence, and kinds.
#pragma once

#include "catalogue/ItemRec.h"

#include <string_view>

// The field rules that the spreadsheet (CSV) and script (JSON) readers share.

enum class TImportField { Unknown, Name, Kind, XP, GP, Source, Description };

// What a column (a CSV header cell, a JSON key) holds: its field and its
// rank among the names of that field. Where a record has several columns of
// one field, the one of the lowest rank that is not empty counts, whatever
// their order in the file.
struct TImportColumn
{
    TImportField Field = TImportField::Unknown;
    int Rank = 0;
};

// The column a name stands for, ignoring case, surrounding blanks, and '_'
// or '-' between words. In their precedence:
//   name: name, item
//   kind: kind, kind_name, type, category, group, item type
//   XP: xp, experience
//   GP: price, value, gp, cost
//   description: description, desc, text, body
//   source: source, book, page, document
TImportColumn ImportColumnFor(std::string_view columnName);

// The kind of a kind (type) text, for an item of the name `itemName`. True
// when it matches a kind:
// - digits are the kind's number as stored (0..255); one letter is the text
//   import's letter code;
// - a kind's caption or printed name, whole;
// - the type, or its first word before a bracket or comma, in the singular
//   or plural, British or American spelling, that is a word of a kind's
//   caption or printed name, or a word game books use for a kind: wondrous,
//   miscellaneous, misc (miscellaneous magic, unless the item's name names a
//   container, clothing, an instrument, a jewel or a book), ammunition, arrow,
//   bolt (weapon), staff (stave).
// False when it matches nothing.
bool ImportKind(std::string_view type, std::string_view itemName, TItemKind& kind);

// The kind an item is given whose type matched nothing.
constexpr TItemKind UnmatchedKind = 8; // "Other (not listed here)"
