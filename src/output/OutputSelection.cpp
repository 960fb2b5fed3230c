// The table indices a print or save puts out, the listed ones mapped from the list's lines.
#include "OutputSelection.h"

#include "catalogue/Cp1252.h"
#include "catalogue/ListOrder.h"

std::vector<int> ItemsToOutput(const TItemTable& table, int scope, int currentItem, const QStringList& listedLines)
{
    std::vector<int> items;
    switch (scope) {
    case osFull:
        for (int i = 0; i < table.Count(); ++i)
            items.push_back(i);
        break;
    case osCurrent:
        if (currentItem >= 0 && currentItem < table.Count())
            items.push_back(currentItem);
        break;
    default:
        for (const QString& line : listedLines) {
            const int index = FindItemByName(table, UnicodeToAnsi(line));
            if (index >= 0)
                items.push_back(index);
        }
        break;
    }
    return items;
}
