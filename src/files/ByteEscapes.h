// What each Windows-1252 byte becomes in a written format: one table per format, and text appended by it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// What each Windows-1252 byte becomes in the text of a format the program
// writes (CSV, JSON, Markdown): the byte itself, an escape, or its character
// in UTF-8. Each writer makes its table once.
class TByteEscapes
{
public:
    // `textOf(byte)` is the byte's text in the format, at most 7 bytes.
    template<class TextOf> explicit TByteEscapes(TextOf textOf)
    {
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<unsigned char>(b);
            Set(c, textOf(c));
        }
    }

    // Appends the text, each byte as the table says; a run of bytes that
    // stand for themselves goes in one piece.
    void Append(std::string_view ansi, std::string& out) const;
    std::string_view Of(unsigned char c) const { return {m_bytes[c].Text, m_bytes[c].Size}; }
    // Whether the byte stands for itself.
    bool Plain(unsigned char c) const { return m_bytes[c].Plain; }

    // A byte's character in UTF-8, for the tables' texts.
    static std::string Utf8(unsigned char c);

private:
    void Set(unsigned char c, std::string_view text);

    struct TEntry
    {
        char Text[7] = {};
        std::uint8_t Size = 0;
        bool Plain = false;
    };
    std::array<TEntry, 256> m_bytes;
};
