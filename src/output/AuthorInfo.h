// Who wrote Hoardex and where contributions go, as the About box shows it.
#pragma once

namespace AuthorInfo {
constexpr const char* Name = "Tamsin Quillfeather";
constexpr const char* AddressLine1 = "The Gilded Ledger Guild, 12 Lantern Row";
constexpr const char* AddressLine2 = "Emberfall Vale, EV3 7QX, Westmarch";
constexpr const char* EMail = "tamsin.quillfeather@example.org";
} // namespace AuthorInfo
