// The search fold table and the word test, built once from the Windows-1252 letters.
#include "SearchFold.h"

#include "catalogue/Cp1252.h"
#include "catalogue/NameFold.h"

#include <QChar>
#include <QString>

#include <array>

namespace {

// Precomputes, for each of the 256 byte values, the byte it is compared as and whether it belongs
// to a word. Tables() fills both arrays on its first call, and the functions below are plain
// lookups in them.
struct TSearchTables
{
    std::array<std::uint8_t, 256> Fold {};
    std::array<bool, 256> Word {};
};

const TSearchTables& Tables()
{
    static const TSearchTables tables = [] {
        TSearchTables t;
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            const QChar c(AnsiCharToUnicode(byte));
            // Number is meant in Unicode's sense, so ² and ½ count as well as the digits.
            t.Word[byte] = c.isLetterOrNumber();
            std::uint8_t folded = byte;
            const TFoldedByte& letters = FoldByte(byte);
            if (c.isLetter() && letters.Count == 1 && letters.Letters[0] >= u'a' && letters.Letters[0] <= u'z') {
                // For a single letter e this gives 101 - 97 + 65 = 69, which is E.
                folded = static_cast<std::uint8_t>(letters.Letters[0] - u'a' + 'A');
            } else if (c.isLetter()) {
                // A capital Windows-1252 holds, or the byte as it is.
                char upper = 0;
                // Uppercased as a string because a capital may be longer than one character: ß
                // becomes SS, fails the size test and keeps its own byte.
                const QString capital = QString(c).toUpper();
                if (capital.size() == 1 && UnicodeToAnsiChar(capital.at(0).unicode(), upper))
                    folded = static_cast<std::uint8_t>(upper);
            }
            t.Fold[byte] = folded;
        }
        return t;
    }();
    return tables;
}

} // namespace

std::uint8_t SearchFoldByte(std::uint8_t byte)
{
    return Tables().Fold[byte];
}

AnsiString SearchFoldStr(std::string_view text)
{
    const auto& fold = Tables().Fold;
    AnsiString out(text.size(), '\0');
    // The cast matters where char is signed: é is byte 233 but would index as -23. Output and
    // input positions match one to one.
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(fold[static_cast<std::uint8_t>(text[i])]);
    return out;
}

bool IsWordByte(std::uint8_t byte)
{
    return Tables().Word[byte];
}
