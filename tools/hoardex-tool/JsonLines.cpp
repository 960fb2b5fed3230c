#include "JsonLines.h"

#include "files/JsonFile.h"

// The program's JSON writer, which export and the readers' round trips share.
std::string JsonString(std::string_view ansi)
{
    std::string out;
    AppendJsonString(ansi, out);
    return out;
}

std::string ItemToJsonLine(const TItemRec& item)
{
    return JsonItemLine(item);
}
