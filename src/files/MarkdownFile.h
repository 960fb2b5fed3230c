// Items as CommonMark for campaign notes, every markup character escaped.
#pragma once

#include "catalogue/ItemRec.h"

#include <string>

// Items as CommonMark for campaign notes: per item a level-two heading with
// the name, a line with the kind, XP, GP and source, then the description,
// each empty stored line a paragraph break. Every character that Markdown
// would read as markup is escaped, so that a renderer shows the item's text
// as it is.

// Windows-1252 text as Markdown inline text (UTF-8).
void AppendMarkdownText(std::string_view ansi, std::string& out);
void AppendMarkdownItem(const TItemRec& item, std::string& out);
