// How the item list compares names: each Windows-1252 byte folded to its letters without accents or case.
#pragma once

#include "ItemRec.h"

#include <array>
#include <cstdint>

// How the item list compares names: each Windows-1252 byte stands for its
// letter without accents, folded to one case (É and é as e), and the letters
// written as two (ß as ss, Æ as ae, Œ as oe) as those two. Names alike in that
// view are told apart by case-folded characters with their accents (so "Eel"
// before "Éel"); the table is built once, from the Unicode decompositions.
struct TFoldedByte
{
    std::array<char16_t, 2> Letters {}; // the second is 0 for a single letter
    std::uint8_t Count = 1;
};

// The folded letters of one byte.
const TFoldedByte& FoldByte(unsigned char byte);
// The byte's character folded to one case, accents kept: the tie-breaker.
char16_t FoldCaseOnly(unsigned char byte);

// Below 0, 0 or above 0 as a sorts before, with or after b, by folded letters
// alone.
int CompareFoldedLetters(const AnsiString& a, const AnsiString& b);
// Whether a sorts before b: by folded letters, then by case-folded characters.
bool FoldedNameLess(const AnsiString& a, const AnsiString& b);
