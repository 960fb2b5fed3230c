// Fuzzer of the text import: whatever the bytes, the import leaves a table the rest of the program can rely on.
#include "FuzzCheck.h"

#include "catalogue/ItemTable.h"
#include "files/TextFile.h"

#include <algorithm>

namespace {

constexpr std::uint8_t LF = 10;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t CtrlZ = 26;

bool HoldsLineEndOrEnd(std::string_view text)
{
    return text.find(char(CR)) != std::string_view::npos || text.find(char(LF)) != std::string_view::npos
        || text.find(char(CtrlZ)) != std::string_view::npos;
}

// CRs, and LFs that do not follow a CR.
std::ptrdiff_t LineEnds(std::span<const std::uint8_t> bytes)
{
    std::ptrdiff_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        count += bytes[i] == CR || (bytes[i] == LF && (i == 0 || bytes[i - 1] != CR));
    return count;
}

// Whether a line holds blanks and nothing else: as a description line, an
// empty entry (the blanks at a paragraph's end go) wherever it stands.
bool HoldsBlanksOnlyLine(std::span<const std::uint8_t> bytes)
{
    bool lineStart = true;
    bool onlyBlanks = false; // the line so far is one or more blanks
    for (const std::uint8_t b : bytes) {
        if (b == CR || b == LF || b == CtrlZ) {
            if (onlyBlanks)
                return true;
            lineStart = true;
        } else if (b == ' ') {
            onlyBlanks = onlyBlanks || lineStart;
            lineStart = false;
        } else {
            lineStart = false;
            onlyBlanks = false;
        }
    }
    return onlyBlanks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);

    // The import empties the table first: what was there must not survive.
    TItemTable table;
    TItemRec old;
    old.Name = "Left over";
    old.Desc = {3, 'o', 'l', 'd'};
    table.Append(old);
    table.Append(old);

    const TTextReadResult result = ParseTextFile(bytes, table);
    const bool blanksOnly = HoldsBlanksOnlyLine(bytes);
    FUZZ_CHECK(!result.Error);
    FUZZ_CHECK(table.Count() <= MaxItems);
    FUZZ_CHECK(table.Count() == result.Added);
    FUZZ_CHECK(!result.TableFull || table.IsFull());
    FUZZ_CHECK(result.CutDescriptions >= 0 && result.CutDescriptions <= result.Added);
    FUZZ_CHECK(result.NumberErrorLine >= 0);
    if (result.NumberErrorLine > 0) {
        FUZZ_CHECK(result.NumberErrorLine <= LineEnds(bytes) + 1);
    }

    for (int i = 0; i < table.Count(); ++i) {
        const TItemRec& item = table[i];
        // Only a non-empty line starts an item; no field ever holds a line end
        // or the Ctrl-Z that ends the text.
        FUZZ_CHECK(!item.Name.empty());
        FUZZ_CHECK(item.Name.size() <= std::size_t(MaxTextLen));
        FUZZ_CHECK(item.Source.size() <= std::size_t(MaxTextLen));
        FUZZ_CHECK(!HoldsLineEndOrEnd(item.Name));
        FUZZ_CHECK(!HoldsLineEndOrEnd(item.Source));
        FUZZ_CHECK(IsValidKind(item.Kind));
        FUZZ_CHECK(item.Shown);

        // The description block fits the work area and is well formed: its
        // entries add up exactly to DescLen; an empty entry stands alone
        // between lines and never ends the block, unless a line of blanks
        // gave one.
        const TDescBlock& desc = item.Desc;
        FUZZ_CHECK(desc.size() <= std::size_t(DescWorkArea));
        FUZZ_CHECK(item.DescLen() == desc.size());
        FUZZ_CHECK(EntriesFillBlock(desc));
        std::size_t pos = 0;
        bool lastEmpty = false;
        while (pos < desc.size()) {
            const std::size_t len = desc[pos];
            const std::string_view line(reinterpret_cast<const char*>(desc.data() + pos + 1), len);
            FUZZ_CHECK(blanksOnly || !(lastEmpty && len == 0));
            FUZZ_CHECK(!HoldsLineEndOrEnd(line));
            lastEmpty = len == 0;
            pos += 1 + len;
        }
        FUZZ_CHECK(blanksOnly || !lastEmpty);
        CheckUnpack(desc);
    }
    return 0;
}
