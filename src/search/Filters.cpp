// Setting the items' shown flags for a value range, one kind or all, with status text and gauge.
#include "Filters.h"

#include "TextSearch.h"
#include "catalogue/Notify.h"

#include <QStringList>

#include <algorithm>

// Filters work by rewriting the Shown flag of the table's items, and the list text and the listed
// kind are then read back from those flags. To narrow a list, ShownFlags must be taken before the
// filter runs, since the filter overwrites the flags. KeepAmong then intersects the new flags with
// the old ones, which ShowOnlyKindAmong does by itself, and RestoreIfNoneAmong comes last.
// TListFilter keeps only the wording of the filters and never touches the flags.
void SearchValueRange(TItemTable& table, bool isXP, std::int32_t min, std::int32_t max)
{
    Progress().SetStatus(isXP ? QStringLiteral("Searching XP Range") : QStringLiteral("Searching GP Range"));
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i + 1, n);
        TItemRec& item = table[i];
        const std::int32_t v = isXP ? item.XPValue : item.GPValue;
        // With min above max no value passes and every item is hidden; nothing here puts the list
        // back.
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
    // Must follow the loop: only then do all flags belong to this filter.
    RestoreIfNoneShown(table);
}

void ShowOnlyKindAmong(TItemTable& table, int kind)
{
    Progress().SetStatus(QStringLiteral("Showing only Items of kind..."));
    const int n = table.Count();
    for (int i = 0; i < n; ++i) {
        Progress().StepProgress(i, n);
        TItemRec& item = table[i];
        // Hidden items stay hidden whatever their kind, so this may leave nothing shown.
        item.Shown = item.Shown && item.Kind == kind;
    }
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

std::vector<bool> ShownFlags(const TItemTable& table)
{
    std::vector<bool> flags(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i)
        flags[static_cast<std::size_t>(i)] = table[i].Shown;
    return flags;
}

void KeepAmong(TItemTable& table, const std::vector<bool>& before)
{
    // Items beyond the end of `before` keep the flag the filter gave them: with 5 items and 3
    // saved flags, items 3 and 4 are left alone.
    const int n = std::min(table.Count(), static_cast<int>(before.size()));
    for (int i = 0; i < n; ++i)
        table[i].Shown = table[i].Shown && before[static_cast<std::size_t>(i)];
}

QString NoItemsAmongListedMessage()
{
    return QStringLiteral("No items found among the listed items. The list stays as it was.");
}

bool RestoreIfNoneAmong(TItemTable& table, const std::vector<bool>& before)
{
    // One shown item is enough to leave all flags untouched. An empty table has none, so it also
    // ends in the notice and true.
    const int n = table.Count();
    for (int i = 0; i < n; ++i)
        if (table[i].Shown)
            return false;
    // An item without a saved flag comes back shown.
    for (int i = 0; i < n; ++i)
        table[i].Shown = static_cast<std::size_t>(i) >= before.size() || before[static_cast<std::size_t>(i)];
    Progress().RestorePointer();
    Notify().ConfirmNotice(NoItemsAmongListedMessage());
    return true;
}

void TListFilter::Add(const QString& part, bool among)
{
    // Adding "Weapon" and then "GP 0–5000" among the listed keeps both; a further part with
    // `among` false leaves only itself.
    if (!among)
        m_parts.clear();
    m_parts.push_back(part);
}

QString TListFilter::Text(const TItemTable& table) const
{
    int listed = 0;
    for (int i = 0; i < table.Count(); ++i)
        listed += table[i].Shown ? 1 : 0;
    // Decided by the flags, not by m_parts: filters that hide nothing give an empty text, and so
    // does an empty table.
    if (listed == table.Count())
        return {};
    QStringList parts;
    for (const QString& part : m_parts)
        parts.push_back(part);
    parts.push_back(QStringLiteral("%1 of %2").arg(listed).arg(table.Count()));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString KindFilterPart(int kind)
{
    // The check must come before the lookup, as `kind` indexes Kinds directly.
    return IsValidKind(kind) ? QString::fromLatin1(Kinds[static_cast<std::size_t>(kind)].Caption)
                             : QStringLiteral("Kind %1").arg(kind);
}

QString RangeFilterPart(bool isXP, std::int32_t min, std::int32_t max)
{
    return QStringLiteral("%1 %2\u2013%3").arg(isXP ? QStringLiteral("XP") : QStringLiteral("GP")).arg(min).arg(max);
}

QString SearchFilterPart(int field, const QString& typed)
{
    const QString where = field == 0 ? QStringLiteral("names")
        : field == 1                 ? QStringLiteral("descriptions")
                                     : QStringLiteral("names and descriptions");
    // Both arguments go in with one call, so a "%2" within the typed text stays as typed; chained
    // calls would replace it.
    return QStringLiteral("\u201C%1\u201D in %2").arg(typed, where);
}

int ListedKind(const TItemTable& table)
{
    int kind = -1;
    // Marks that `kind` has been set, so the first listed item is not compared with the starting
    // -1.
    bool any = false;
    for (int i = 0; i < table.Count(); ++i) {
        const TItemRec& item = table[i];
        if (!item.Shown)
            continue;
        if (any && item.Kind != kind)
            return -1;
        kind = item.Kind;
        any = true;
    }
    if (!any)
        return -1;
    // A hidden item of the same kind means the list is only part of that kind. With kinds 2, 2, 5,
    // showing the first two gives 2, but showing only the first gives -1.
    for (int i = 0; i < table.Count(); ++i)
        if (!table[i].Shown && table[i].Kind == kind)
            return -1;
    return kind;
}
