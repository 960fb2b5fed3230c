// The kinds' captions and icon files.
#include "ItemRec.h"

// Gives each kind its caption and icon file by position: the kind code is the index, so
// NewItemKind, 6, picks "Misc.ico". Moving a row would relabel stored records. A code read from a
// file needs IsValidKind before it is used here.
const std::array<TKindInfo, KindCount> Kinds = {{
    {"Armor or Shield", "Armor.ico"},
    {"Books, Tomes, Manuals and Librams", "Book.ico"},
    {"Clothing, Cloaks, Robes. Gloves, Gauntlets, Girdles, Hats, Helmets, Bracers...", "cloth.ico"},
    {"Containers, Bags, Bottles, Pouches", "contain.ico"},
    {"Household Items & Tools", "house.ico"},
    {"Jewel, Gems, Pearls", "jewel.ico"},
    {"Miscellaneos Magic - Dusts, Ointments, Incenses, Stones", "Misc.ico"},
    {"Musical Instruments", "Music.ico"},
    {"Other (not listed here)", "Other.ico"},
    {"Potion, Elixir, Oil, Philter", "Potion.ico"},
    {"Ring", "Ring.ico"},
    {"Rod", "Rod.ico"},
    {"Scroll or Map", "Scroll.ico"},
    {"Stave", "Stave.ico"},
    {"Wand", "Wand.ico"},
    {"Weapon", "Sword.ico"},
    {"Weird Stuff", "Weird.ico"},
}};
