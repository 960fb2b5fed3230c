// Reading an XP or GP value as people write it: coins, decimal marks, thousands marks, words around it.
#pragma once

#include <cstdint>
#include <string_view>

// What ParseValueText noticed, as bits of TValueText::Flags.
enum TValueFlag : unsigned {
    ValueConvertedCoin = 1, // a coin word other than gp (cp, sp, ep, pp, copper...) converted the value to GP
    ValueNoNumber = 2, // text without a number ("varies", "-"): the value is 0
    ValueRounded = 4, // the value had a fraction and was rounded half up
    ValueOutOfRange = 8, // outside the signed 32-bit range: the value is 0 and should be refused
};

struct TValueText
{
    std::int32_t Value = 0;
    unsigned Flags = 0; // TValueFlag bits

    bool Has(TValueFlag flag) const { return (Flags & flag) != 0; }
};

// Reads a value as game lists write it, from UTF-8 text (Windows-1252 text
// that is ASCII reads the same):
// - the first number of the text counts, what follows is ignored
//   ("5,550 gp (11,550 gp for a bane)" is 5550), with an optional sign just
//   before it and an exponent just after it (1e3);
// - thousands marks: , . blank, no-break space, narrow no-break space and ',
//   each followed by three digits;
// - the decimal mark is a point, or a comma where `decimalComma` (a file
//   separated by semicolons) or where the number is plainly decimal ("2,5",
//   "0,75": not three digits after the one comma, or nothing but 0 before
//   it); with both marks in a number the last one is the decimal mark;
// - a coin word right after the number converts the value to GP: cp 1/100,
//   sp 1/10, ep 1/2, gp 1, pp 10, in any case, also copper, silver,
//   electrum, gold, platinum;
// - the result is rounded half up (away from zero) to a whole number.
// An empty or blank text is 0 with no flag; a text without a number is 0
// with ValueNoNumber; a value outside the signed 32-bit range is 0 with
// ValueOutOfRange alone.
TValueText ParseValueText(std::string_view text, bool decimalComma = false);

// A value given as an amount and a unit apart (a JSON object such as
// {"quantity": 1, "unit": "sp"}): read as the amount followed by the unit.
TValueText ParseValueText(std::string_view amount, std::string_view unit, bool decimalComma);
