// Setting the items' shown flags for a value range, one kind or all, with status text and gauge.
#include "Filters.h"

#include "TextSearch.h"
#include "catalogue/Notify.h"

// Sets the Shown flag of the table's records in whole passes, so a call replaces the previous
// selection instead of narrowing it. The range search, the kind filter and the full restore also
// report to the shared status text and gauge, while ShowAllItems touches only the flags.
bool RangeIsXP = false;

void SearchValueRange(TItemTable& table, bool isXP, std::int32_t min, std::int32_t max)
{
    Progress().SetStatus(isXP ? QStringLiteral("Searching XP Range") : QStringLiteral("Searching GP Range"));
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i + 1, n);
        TItemRec& item = table[i];
        const std::int32_t v = isXP ? item.XPValue : item.GPValue;
        // When min is above max no value passes and the whole table ends up hidden; 5..5 keeps
        // just the items worth exactly 5.
        item.Shown = min <= v && v <= max;
    }
}

void ShowOnlyKind(TItemTable& table, int kind)
{
    Progress().SetStatus(QStringLiteral("Showing only Items of kind..."));
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i, n); // the item index itself, not i + 1
        TItemRec& item = table[i];
        item.Shown = item.Kind == kind;
    }
    // Must follow the loop: only then does every flag belong to this kind.
    RestoreIfNoneShown(table);
}

void ShowAllItems(TItemTable& table)
{
    for (int i = 0; i < table.Count(); ++i)
        table[i].Shown = true;
}

void RestoreFullList(TItemTable& table)
{
    Progress().SetStatus(QStringLiteral("Restoring Full List"));
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i, n);
        table[i].Shown = true;
    }
}
