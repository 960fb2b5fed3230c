// The field rules that the CSV and JSON readers share: column names, kinds and values.
#pragma once

#include "catalogue/ItemRec.h"

#include <cstdint>
#include <string_view>

// The field rules that the spreadsheet (CSV) and script (JSON) readers share.

enum class TImportField { Unknown, Name, Kind, KindName, XP, GP, Source, Description };

// The field a column name or key stands for, ignoring case and surrounding
// blanks, with the names spreadsheets use as well (`item`, `type`, `price`...).
TImportField ImportFieldFor(std::string_view columnName);

// A kind field: digits are the kind's number as stored (0..255); a text is
// matched, ignoring case, against each kind's caption and printed name, the
// first word of either with or without a final "s", and the text import's
// letter codes. False when nothing matches.
bool ImportKind(std::string_view text, TItemKind& kind);

// An XP or GP field: a decimal integer in the signed 32-bit range, with an
// optional sign, thousands separators (`1,500` `1 500` `1_500`) and a unit
// word after it (`500 gp`). An empty field is 0. False for anything else.
bool ImportValue(std::string_view text, std::int32_t& value);
