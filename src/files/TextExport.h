// Items written in the format the text import reads, so that a list can be edited as text and imported again.
#pragma once

#include "catalogue/ItemRec.h"

#include <QStringList>

#include <string>

// Items in the format the text import reads (CR LF line ends), so that a list
// can be written out, edited in a text editor and imported again.

// Appends one item. Where the import would not read it back the same, the
// nearest form is written and `problems` gets a line saying why.
void AppendTextImportItem(const TItemRec& item, std::string& out, QStringList& problems);

// The message for the items that could not be written exactly.
QString TextExportProblemsMessage(const QStringList& problems);
