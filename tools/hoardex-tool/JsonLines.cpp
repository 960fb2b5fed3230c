// Gathering items' JSON lines in a buffer and handing it to the stream in large pieces.
#include "JsonLines.h"

#include "files/JsonFile.h"

TJsonLines::TJsonLines(std::FILE* out)
    : m_out(out)
{
    m_buffer.reserve(2 * Piece);
}

TJsonLines::~TJsonLines()
{
    Flush();
}

void TJsonLines::Flush()
{
    std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out);
    m_buffer.clear();
}

void TJsonLines::Write(const TItemRec& item)
{
    AppendJsonItem(item, m_buffer);
    m_buffer.push_back('\n');
    if (m_buffer.size() >= Piece)
        Flush();
}

std::string ItemToJsonLine(const TItemRec& item)
{
    return JsonItemLine(item);
}
