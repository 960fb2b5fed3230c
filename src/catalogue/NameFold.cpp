// The fold table of the Windows-1252 bytes, built from Unicode decompositions, and the name comparisons over it.
#include "NameFold.h"

#include "Cp1252.h"

#include <QString>

#include <algorithm>

namespace {

struct TFoldTables
{
    std::array<TFoldedByte, 256> Letters;
    std::array<char16_t, 256> CaseOnly {};
};

// Letters that no decomposition takes apart but that readers sort as others.
struct TFoldException
{
    char16_t Letter;
    char16_t First;
    char16_t Second;
};
constexpr TFoldException Exceptions[] = {
    {0x00DF, u's', u's'}, // sharp s
    {0x00C6, u'a', u'e'}, // AE
    {0x00E6, u'a', u'e'}, // ae
    {0x0152, u'o', u'e'}, // OE
    {0x0153, u'o', u'e'}, // oe
    {0x00D8, u'o', 0}, // O with stroke
    {0x00F8, u'o', 0}, // o with stroke
    {0x00D0, u'd', 0}, // eth
    {0x00F0, u'd', 0}, // eth
    {0x0192, u'f', 0}, // f with hook
};

TFoldedByte FoldLetter(QChar c)
{
    for (const TFoldException& e : Exceptions) {
        if (c.unicode() == e.Letter)
            return {{e.First, e.Second}, static_cast<std::uint8_t>(e.Second ? 2 : 1)};
    }
    if (c.isLetter()) {
        // The canonical decomposition puts the base letter first: É is E and an acute accent.
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        if (!decomposed.isEmpty() && decomposed.at(0).unicode() < 0x80)
            return {{decomposed.at(0).toCaseFolded().unicode(), 0}, 1};
    }
    return {{c.toCaseFolded().unicode(), 0}, 1};
}

const TFoldTables& Tables()
{
    static const TFoldTables tables = [] {
        TFoldTables t;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QChar c = AnsiToUnicode(std::string_view(&byte, 1)).at(0);
            t.Letters[static_cast<std::size_t>(b)] = FoldLetter(c);
            t.CaseOnly[static_cast<std::size_t>(b)] = c.toCaseFolded().unicode();
        }
        return t;
    }();
    return tables;
}

// Walks a name's folded letters one at a time.
class TFoldedLetters
{
public:
    explicit TFoldedLetters(const AnsiString& name)
        : m_name(name)
    {
    }
    bool AtEnd() const { return m_pos >= m_name.size(); }
    char16_t Next()
    {
        const TFoldedByte& f = FoldByte(static_cast<unsigned char>(m_name[m_pos]));
        const char16_t letter = f.Letters[m_half];
        if (++m_half >= f.Count) {
            m_half = 0;
            ++m_pos;
        }
        return letter;
    }

private:
    const AnsiString& m_name;
    std::size_t m_pos = 0;
    std::uint8_t m_half = 0;
};

} // namespace

const TFoldedByte& FoldByte(unsigned char byte)
{
    return Tables().Letters[byte];
}

char16_t FoldCaseOnly(unsigned char byte)
{
    return Tables().CaseOnly[byte];
}

int CompareFoldedLetters(const AnsiString& a, const AnsiString& b)
{
    TFoldedLetters x(a);
    TFoldedLetters y(b);
    while (!x.AtEnd() && !y.AtEnd()) {
        const char16_t p = x.Next();
        const char16_t q = y.Next();
        if (p != q)
            return p < q ? -1 : 1;
    }
    return x.AtEnd() ? (y.AtEnd() ? 0 : -1) : 1;
}

bool FoldedNameLess(const AnsiString& a, const AnsiString& b)
{
    if (const int letters = CompareFoldedLetters(a, b); letters != 0)
        return letters < 0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = FoldCaseOnly(static_cast<unsigned char>(a[i]));
        const char16_t y = FoldCaseOnly(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}
