// How the searches compare letters: each Windows-1252 byte folded to one case and, where it has one, its letter
// without accents; and what counts as a letter of a word.
#pragma once

#include "catalogue/ItemRec.h"

#include <cstdint>
#include <string_view>

// What a byte is compared as by the searches and Quick: its capital, and a
// letter with an accent as its plain capital (é, É and e as E; ÿ as Y). A
// letter that stands for two (ß, æ, œ) and a letter without a plain form (þ)
// is folded to its own capital where Windows-1252 has one (æ as Æ); every
// other byte is itself.
std::uint8_t SearchFoldByte(std::uint8_t byte);
// The text, byte for byte folded.
AnsiString SearchFoldStr(std::string_view text);
// Whether a byte is a letter or a digit: part of a word for "whole words".
bool IsWordByte(std::uint8_t byte);
