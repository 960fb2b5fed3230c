// The item record, the seventeen kinds and the store's limits.
#pragma once

#include "DescBlock.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text in the store is 8-bit Windows-1252, held exactly as the files hold it.
using AnsiString = std::string;

constexpr int MaxItems = 100000;
constexpr int MaxTextLen = 80; // names and sources
constexpr int MaxLineLen = 255; // one description entry
constexpr int DescWorkArea = 30000; // the largest description block the program builds

// Kind code 0..16. Files may carry other values; they are kept as stored.
using TItemKind = std::uint8_t;
constexpr int KindCount = 17;
constexpr TItemKind NewItemKind = 6;

struct TKindInfo
{
    const char* Caption; // list caption (change-kind dialog, show-only box)
    const char* IconFile; // file name in the program directory
};

extern const std::array<TKindInfo, KindCount> Kinds;

inline bool IsValidKind(int kind)
{
    return kind >= 0 && kind < KindCount;
}

// Cuts to a short string's maximum, as every assignment to a short string does.
inline AnsiString CutTo(std::string_view text, std::size_t max)
{
    return AnsiString(text.substr(0, max));
}

struct TItemRec
{
    AnsiString Name; // at most 80 bytes
    TItemKind Kind = 0;
    std::int32_t XPValue = 0;
    std::int32_t GPValue = 0;
    AnsiString Source; // at most 80 bytes
    TDescBlock Desc; // the packed description block, DescLen bytes
    bool Shown = true;

    std::uint16_t DescLen() const { return static_cast<std::uint16_t>(Desc.size()); }
    void SetName(std::string_view text) { Name = CutTo(text, MaxTextLen); }
    void SetSource(std::string_view text) { Source = CutTo(text, MaxTextLen); }

    bool operator==(const TItemRec&) const = default;
};
