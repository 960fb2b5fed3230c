// UTF-8 outside the program, Windows-1252 inside: the exchange formats' conversions.
#pragma once

#include "catalogue/ItemRec.h"

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 outside the program, Windows-1252 inside: the conversions of the
// exchange formats, byte run by byte run without QString in between.

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The character that a well-formed UTF-8 sequence at p begins (p[0] is not
// ASCII), and the sequence's length, 2 to 4; 0 when [p, end) does not begin
// with such a sequence. The rules of IsValidUtf8, one character at a time,
// for readers that decode as they go.
inline std::size_t DecodeUtf8(const char* p, const char* end, char32_t& cp)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const auto left = static_cast<std::size_t>(end - p);
    const unsigned lead = u[0];
    const auto follows = [u](std::size_t i) { return (u[i] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !follows(1))
            return 0;
        cp = (char32_t(lead & 0x1F) << 6) | (u[1] & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !follows(1) || !follows(2))
            return 0;
        cp = (char32_t(lead & 0x0F) << 12) | (char32_t(u[1] & 0x3F) << 6) | (u[2] & 0x3F);
        return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !follows(1) || !follows(2) || !follows(3))
            return 0;
        cp = (char32_t(lead & 0x07) << 18) | (char32_t(u[1] & 0x3F) << 12) | (char32_t(u[2] & 0x3F) << 6)
            | (u[3] & 0x3F);
        return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

// Appends well-formed UTF-8 as Windows-1252; a character that Windows-1252
// cannot hold becomes '?' and adds one to `replaced`.
void AppendUtf8AsAnsi(std::string_view utf8, AnsiString& out, int& replaced);

// Appends one character as Windows-1252, '?' (counted) when it has none.
void AppendCodePointAsAnsi(char32_t cp, AnsiString& out, int& replaced);

// Appends one Unicode character as UTF-8.
void AppendCodePointAsUtf8(char32_t cp, std::string& out);

// Appends Windows-1252 text as UTF-8. Every byte has a character (Cp1252.h),
// so nothing is lost.
void AppendAnsiAsUtf8(std::string_view ansi, std::string& out);
