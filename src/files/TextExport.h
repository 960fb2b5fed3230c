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

// The message for the items that could not be written exactly: at most
// `maxLines` of them (all for -1), then how many more there are, so that a
// box stays shorter than the screen.
QString TextExportProblemsMessage(const QStringList& problems, int maxLines = -1);

// `lines` with at most `maxLines` of them kept (all for -1) and, when some
// were left out, a last line saying how many: "and N more".
QStringList FirstLines(const QStringList& lines, int maxLines);
