// Items as CSV for spreadsheets: the header row, one row per item, and the reader.
#pragma once

#include "ImportBuilder.h"
#include "catalogue/ItemRec.h"

#include <QString>

#include <string>
#include <string_view>

// Items as comma-separated values (RFC 4180) for spreadsheets: a header row
// `name,kind,kind_name,xp,gp,source,description`, CR LF row ends, UTF-8 with a
// byte-order mark. The description's stored lines are joined by LF.

// The byte-order mark and the header row.
void AppendCsvHeader(std::string& out);
void AppendCsvItem(const TItemRec& item, std::string& out);

// Reads the rows of a CSV file and appends them to `table` as a data file's
// items are (see TImportBuilder). `path` names the file in messages. The
// fields are separated by the separator a first line "sep=X" names, else by
// commas, or by semicolons or tabs where the header row holds no comma; in a
// file separated by semicolons a value's decimal mark is the comma.
TImportResult ParseCsvFile(std::string_view bytes, TItemTable& table, const QString& path);
