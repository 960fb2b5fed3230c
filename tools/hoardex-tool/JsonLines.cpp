// Gathering items' JSON lines in a buffer and handing it to the stream in large pieces.
#include "JsonLines.h"

#include "files/JsonFile.h"

TJsonLines::TJsonLines(std::FILE* out)
    : m_out(out)
    , m_buffer(2 * Piece)
{
}

TJsonLines::~TJsonLines()
{
    Flush();
}

void TJsonLines::Flush()
{
    std::fwrite(m_buffer.data(), 1, m_used, m_out);
    m_used = 0;
}

void TJsonLines::Write(const TItemRec& item)
{
    const std::size_t most = JsonItemMostBytes(item) + 1;
    if (m_used + most > m_buffer.size())
        Flush();
    if (most > m_buffer.size())
        m_buffer.resize(most);
    char* const begin = m_buffer.data() + m_used;
    char* end = PutJsonItem(begin, item);
    *end++ = '\n';
    m_used += static_cast<std::size_t>(end - begin);
    if (m_used >= Piece)
        Flush();
}

std::string ItemToJsonLine(const TItemRec& item)
{
    return JsonItemLine(item);
}
