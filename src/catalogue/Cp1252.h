// Windows-1252 at the program's edge: the store's 8-bit text to Unicode and back.
#pragma once

#include "ItemRec.h"

#include <QString>

// Windows-1252 at the program's edge. The five codes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// value, so every byte survives a round trip.
QString AnsiToUnicode(std::string_view bytes);
// A character that Windows-1252 cannot hold becomes '?'.
AnsiString UnicodeToAnsi(const QString& text);

// One character each way. False when Windows-1252 cannot hold the character.
char16_t AnsiCharToUnicode(unsigned char c);
bool UnicodeToAnsiChar(char32_t cp, char& out);
