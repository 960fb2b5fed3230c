// The table indices a print or save puts out, the listed ones mapped from the list's lines.
#include "OutputSelection.h"

#include "catalogue/Cp1252.h"

#include <unordered_map>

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
    default: {
        // Each name to its last record, as a search of the table from its end
        // finds it, looked up once a line: a scan of the table a line would
        // take minutes for a list of every item.
        std::unordered_map<AnsiString, int> byName;
        byName.reserve(static_cast<std::size_t>(table.Count()));
        for (int i = 0; i < table.Count(); ++i)
            byName[table[i].Name] = i;
        items.reserve(static_cast<std::size_t>(listedLines.size()));
        for (const QString& line : listedLines)
            if (const auto found = byName.find(UnicodeToAnsi(line)); found != byName.end())
                items.push_back(found->second);
        break;
    }
    }
    return items;
}
