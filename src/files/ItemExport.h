// The formats items go out and come in by, chosen by a file's name, for the program and hoardex-tool alike.
#pragma once

#include "ImportBuilder.h"
#include "IoError.h"
#include "SafeFile.h"
#include "catalogue/ItemRec.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The formats that items go out in and come in by, chosen by a file's name,
// for the program and hoardex-tool alike.

enum class TExportFormat { ItemText, TextImport, Csv, Json, JsonLines, Markdown };

// By the name's extension, ignoring case: .txt the text import format, .csv,
// .json, .jsonl, .md; anything else the printed layout (.ind).
TExportFormat ExportFormatForName(const QString& name);
// By the words hoardex-tool takes: ind, txt, csv, json, jsonl, md.
std::optional<TExportFormat> ExportFormatFromWord(std::string_view word);
// The file chooser's filter for a format, e.g. "CSV (*.csv)".
QString ExportFormatFilter(TExportFormat format);

// The items in a format; `extraLines` blank lines follow each item of the
// printed layout. Items that the text import format cannot carry exactly
// add a line each to `problems`.
std::string ExportBytes(TExportFormat format, std::span<const TItemRec* const> items, int extraLines,
                        QStringList& problems);
// Writes the bytes as a whole new file, safely (the old one stays whole on an error).
TIoError WriteExportFile(const QString& path, std::string_view bytes);

// RecoveryCopy: the program's own copy of an unsaved list (RecoveryCopy.h), never chosen by a name.
enum class TImportFormat { Data, Text, Csv, Json, RecoveryCopy };

// By the name's extension, ignoring case: .txt, .csv, .json and .jsonl; anything else a data file.
TImportFormat ImportFormatForName(const QString& name);
// Whether a name ends in .csv, .json or .jsonl: read by its own reader,
// whatever else would be chosen.
bool IsExchangeFileName(const QString& name);
// Reads a CSV or JSON file (either form) into the table.
TImportResult ReadExchangeFileInto(TImportFormat format, const QString& path, TItemTable& table);
// The same from an opened reader (a file or standard input): its open error,
// if any, or all it holds. `name` names it in messages.
TImportResult ReadExchangeFileInto(TImportFormat format, TFileReader& in, const QString& name, TItemTable& table);
// The file chooser's filters for the CSV and JSON files, which are read by their name.
QStringList ExchangeFileFilters();
