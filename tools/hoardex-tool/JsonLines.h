#pragma once

#include "catalogue/ItemRec.h"

#include <string>

// One item as a JSON object on one line, keys in the order name, kind, xp,
// gp, source, desc; strings decoded from Windows-1252 and written as UTF-8.
std::string ItemToJsonLine(const TItemRec& item);
std::string JsonString(std::string_view ansi);
