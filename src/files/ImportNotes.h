// What a CSV or JSON import guessed about a file, counted for the report after it.
#pragma once

#include "catalogue/ItemRec.h"

#include <vector>

// What the CSV and JSON readers guessed while reading a file, so that the
// report after the import can say it: nothing is changed without a word.
// The readers only count; the report's lines and wording are made where the
// open path reports a read (one report for every way a file is opened), from
// this struct alone. The characters read as '?' and the descriptions cut at
// their limit are counted in TImportResult as before.
struct TImportNotes
{
    // A type (kind) text that matched no kind, as the file wrote it
    // (Windows-1252), how many items had it, and the kind they were given.
    struct TUnmatchedType
    {
        AnsiString Type;
        int Count = 0;
        TItemKind Kind = 0;
    };

    int ItemsRead = 0; // items built from the file, before doubles and the list's limit
    std::vector<TUnmatchedType> UnmatchedTypes; // in the order they first came
    int ConvertedCoins = 0; // values given in another coin (cp, sp, ep, pp) and converted to GP
    int NoNumberCells = 0; // value cells with text but no number ("varies", "-"): read as 0
    int RoundedValues = 0; // values with a fraction, rounded half up to a whole number
    int EmptyRowsSkipped = 0; // rows or records without a name (",,,,"): never an item
    // Records after the list's limit (MaxItems) are not read: they are counted in TImportResult::Merge.LeftOut.

    // Counts one more item of an unmatched type.
    void AddUnmatchedType(std::string_view type, TItemKind kind)
    {
        for (TUnmatchedType& known : UnmatchedTypes)
            if (known.Type == type) {
                ++known.Count;
                return;
            }
        UnmatchedTypes.push_back({AnsiString(type), 1, kind});
    }
    int UnmatchedTypeItems() const
    {
        int count = 0;
        for (const TUnmatchedType& type : UnmatchedTypes)
            count += type.Count;
        return count;
    }
};
