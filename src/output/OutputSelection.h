// The items the print/save dialog puts out: all, the current one, or the listed ones.
#pragma once

#include "catalogue/ItemTable.h"

#include <QStringList>

#include <vector>

// What the print/save dialog puts out, by the tag of the button pressed.
enum TOutputScope : int { osFull = 0, osCurrent = 1, osListed = 2 };

// The table indices to put out: every record (osFull); the current item, none
// when it lies outside the table (osCurrent); or the records that the item
// list's lines stand for, in the list's order, as the main window maps a line
// to a record (osListed, and any other tag). A line no record is named by is
// left out.
std::vector<int> ItemsToOutput(const TItemTable& table, int scope, int currentItem, const QStringList& listedLines);
