// UTF-8 outside the program, Windows-1252 inside: the exchange formats' conversions.
#pragma once

#include "catalogue/ItemRec.h"

#include <string>
#include <string_view>

// UTF-8 outside the program, Windows-1252 inside: the conversions of the
// exchange formats, byte run by byte run without QString in between.

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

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
