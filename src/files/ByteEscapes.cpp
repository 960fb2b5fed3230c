// Appending Windows-1252 text through a format's table of what each byte becomes.
#include "ByteEscapes.h"

#include "Utf8Text.h"
#include "catalogue/Cp1252.h"

#include <algorithm>

// Keeps a replacement text for each byte value and appends input through that table. Bytes that
// stand for themselves are copied in runs, and Utf8 gives a byte's UTF-8 form.
void TByteEscapes::Set(unsigned char c, std::string_view text)
{
    TEntry& e = m_bytes[c];
    e.Size = static_cast<std::uint8_t>(text.copy(e.Text, sizeof e.Text));
    e.Plain = e.Size == 1 && static_cast<unsigned char>(e.Text[0]) == c;
}

void TByteEscapes::Append(std::string_view ansi, std::string& out) const
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const TEntry& e = m_bytes[static_cast<unsigned char>(ansi[i])];
        if (e.Plain)
            continue;
        // With ';' set to ',', "a;b" appends "a", then ",", and leaves "b" for the final append.
        out.append(ansi.data() + start, i - start);
        out.append(e.Text, e.Size);
        start = i + 1;
    }
    out.append(ansi.data() + start, ansi.size() - start);
}

std::string TByteEscapes::Utf8(unsigned char c)
{
    std::string text;
    AppendCodePointAsUtf8(AnsiCharToUnicode(c), text);
    return text;
}
