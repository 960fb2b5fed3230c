// Items as JSON and JSON Lines for scripts and virtual tabletops: the writer and the reader.
#pragma once

#include "ImportBuilder.h"
#include "catalogue/ItemRec.h"

#include <QString>

#include <string>
#include <string_view>

// Items as JSON for scripts and virtual tabletops: one object per item with
// the keys name, kind, xp, gp, source and desc (the description as an array of
// lines); strings decoded from Windows-1252 and written as UTF-8. A JSON file
// is an array of them; a JSON Lines file holds one object a line.

// A JSON string for Windows-1252 text.
void AppendJsonString(std::string_view ansi, std::string& out);
// One item as a JSON object on one line, keys in the order name, kind, xp,
// gp, source, desc.
void AppendJsonItem(const TItemRec& item, std::string& out);
std::string JsonItemLine(const TItemRec& item);

// Reads either form, an array of objects or objects one after another, and
// the shapes other programs write: an object that holds the records in its
// first array of objects, records whose fields sit in an object of their
// own, objects as field values (their name; for a value its amount and unit),
// a description as an array of paragraphs.
TImportResult ParseJsonFile(std::string_view bytes, TItemTable& table, const QString& path);
