#include "ItemRec.h"

#include "AddressChecked.h"

#include <new>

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

namespace {

#if defined(HOARDEX_ADDRESS_CHECKED)
constexpr bool PoolRecords = false; // the address checker sees every record on its own
#else
constexpr bool PoolRecords = true;
#endif

// A free slot holds the next one. Slabs are never handed back: a thread
// reuses its slots, and a record freed on another thread joins that one's.
union TSlot
{
    TSlot* Next;
    alignas(TItemRec) unsigned char Bytes[sizeof(TItemRec)];
};
thread_local TSlot* t_free = nullptr;
constexpr std::size_t SlabRecords = 256;

} // namespace

void* TItemRec::operator new(std::size_t size)
{
    if (!PoolRecords || size != sizeof(TItemRec))
        return ::operator new(size);
    if (!t_free) {
        auto* slab = static_cast<TSlot*>(::operator new(SlabRecords * sizeof(TSlot)));
        for (std::size_t i = 0; i < SlabRecords; ++i)
            slab[i].Next = i + 1 < SlabRecords ? &slab[i + 1] : nullptr;
        t_free = slab;
    }
    TSlot* const slot = t_free;
    t_free = slot->Next;
    return slot;
}

void TItemRec::operator delete(void* p, std::size_t size) noexcept
{
    if (!p)
        return;
    if (!PoolRecords || size != sizeof(TItemRec)) {
        ::operator delete(p);
        return;
    }
    auto* const slot = static_cast<TSlot*>(p);
    slot->Next = t_free;
    t_free = slot;
}
