// hoardex-tool's JSON Lines output: items written to a stream with the program's JSON writer.
#pragma once

#include "catalogue/ItemRec.h"

#include <cstdio>
#include <string>

// Writes items to a stream as JSON Lines with the program's JSON writer, one
// object per line ended by a line feed:
// keys in the order name, kind, xp, gp, source, desc; strings decoded from
// Windows-1252 and written as UTF-8. The lines are gathered in a buffer and
// handed to the stream in large pieces; the rest goes out at Flush or when
// the writer ends.
class TJsonLines
{
public:
    explicit TJsonLines(std::FILE* out);
    ~TJsonLines();
    TJsonLines(const TJsonLines&) = delete;
    TJsonLines& operator=(const TJsonLines&) = delete;

    void Write(const TItemRec& item);
    void Flush();

private:
    static constexpr std::size_t Piece = 64 * 1024;

    std::FILE* m_out;
    std::string m_buffer;
};

// One item's line as TJsonLines writes it, without the line feed.
std::string ItemToJsonLine(const TItemRec& item);
