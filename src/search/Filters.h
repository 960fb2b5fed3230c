// The value range search, the kind filter and the full-list restores.
#pragma once

#include "catalogue/ItemTable.h"

#include <QString>

#include <cstdint>
#include <vector>

// The value range search: shows exactly the items whose XP value (isXP) or
// GP value lies in min..max, both bounds included, compared as signed 32-bit
// numbers. Visits the whole table.
void SearchValueRange(TItemTable& table, bool isXP, std::int32_t min, std::int32_t max);

// The kind filter: shows exactly the items of kind `kind` (0..16), then the
// no-result restore.
void ShowOnlyKind(TItemTable& table, int kind);

// The kind filter among the listed items: of those shown, only the items of
// kind `kind` stay shown. No restore: the caller has the flags from before.
void ShowOnlyKindAmong(TItemTable& table, int kind);

// "All Items" in the Show Only box: every item shown, quietly.
void ShowAllItems(TItemTable& table);

// The full-list restore of the status bar: every item shown, with status
// text and gauge.
void RestoreFullList(TItemTable& table);

// Every item's shown flag, in table order.
std::vector<bool> ShownFlags(const TItemTable& table);
// After a filter has set the flags over the whole table: an item stays shown
// only when it was shown before (`before`, from ShownFlags).
void KeepAmong(TItemTable& table, const std::vector<bool>& before);
// The end of a filter that narrowed the listed items: when it left none, the
// items listed before are listed again and the user is told so. True when it
// put them back.
bool RestoreIfNoneAmong(TItemTable& table, const std::vector<bool>& before);
QString NoItemsAmongListedMessage();

// What the list shows, as the status bar tells it: the filters in the order
// they were applied, each in a few words, then "N of M". An unfiltered list
// of the whole table says nothing.
class TListFilter
{
public:
    // A filter was applied: among the listed items, it joins those before;
    // otherwise it replaces them.
    void Add(const QString& part, bool among);
    // Every filter gone: the whole table is listed.
    void Clear() { m_parts.clear(); }
    const std::vector<QString>& Parts() const { return m_parts; }
    // "Weapon · GP 0–5000 · 12 of 71"; empty when every item is listed.
    QString Text(const TItemTable& table) const;

private:
    std::vector<QString> m_parts;
};

// The few words for each filter.
QString KindFilterPart(int kind);
QString RangeFilterPart(bool isXP, std::int32_t min, std::int32_t max);
// `field`: 0 names, 1 descriptions, 2 names and descriptions (the search
// buttons' tags); `typed` the search text as the user typed it.
QString SearchFilterPart(int field, const QString& typed);

// The kind every listed item has when the list is exactly the items of one
// kind of the whole table (all of them, no other); -1 otherwise.
int ListedKind(const TItemTable& table);
