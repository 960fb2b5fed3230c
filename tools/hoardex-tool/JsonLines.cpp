#include "JsonLines.h"

#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"

#include <cstdio>

std::string JsonString(std::string_view ansi)
{
    const QByteArray utf8 = AnsiToUnicode(ansi).toUtf8();
    std::string out;
    out.reserve(static_cast<std::size_t>(utf8.size()) + 2);
    out.push_back('"');
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    return out;
}

std::string ItemToJsonLine(const TItemRec& item)
{
    std::string out = "{\"name\": " + JsonString(item.Name);
    out += ", \"kind\": " + std::to_string(item.Kind);
    out += ", \"xp\": " + std::to_string(item.XPValue);
    out += ", \"gp\": " + std::to_string(item.GPValue);
    out += ", \"source\": " + JsonString(item.Source);
    out += ", \"desc\": [";
    bool first = true;
    for (const AnsiString& line : UnpackDescriptionBlock(item.Desc, false)) {
        if (!first)
            out += ", ";
        out += JsonString(line);
        first = false;
    }
    out += "]}";
    return out;
}
