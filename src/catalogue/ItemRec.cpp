// The kinds' captions and icon files, and the slabs records are handed out from, visible to the address checker.
#include "ItemRec.h"

#include <sanitizer/asan_interface.h>

#include <atomic>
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

// A free slot holds the next one. Slabs are never handed back: a thread
// reuses its slots, and a record freed on another thread joins that one's.
// The address checker is told which slots are in use: a free slot, and the
// gap after every slot, are poisoned, so that using a freed record or writing
// past a record's end is caught as it is with memory from the allocator.
struct TSlot
{
    union {
        TSlot* Next;
        alignas(TItemRec) unsigned char Bytes[sizeof(TItemRec)];
    };
    unsigned char Gap[8];
};
thread_local TSlot* t_free = nullptr;
constexpr std::size_t SlabRecords = 256;

struct TSlab
{
    TSlot Slots[SlabRecords];
    TSlab* Older;
};
// Every slab, newest first, for the leak checker: it does not follow the
// links between free slots, which are poisoned.
std::atomic<TSlab*> g_slabs = nullptr;

TSlot* NewSlab()
{
    auto* const slab = static_cast<TSlab*>(::operator new(sizeof(TSlab)));
    for (std::size_t i = 0; i < SlabRecords; ++i)
        slab->Slots[i].Next = i + 1 < SlabRecords ? &slab->Slots[i + 1] : nullptr;
    ASAN_POISON_MEMORY_REGION(slab->Slots, sizeof(slab->Slots));
    slab->Older = g_slabs.load(std::memory_order_relaxed);
    while (!g_slabs.compare_exchange_weak(slab->Older, slab, std::memory_order_relaxed))
        ;
    return slab->Slots;
}

} // namespace

void* TItemRec::operator new(std::size_t size)
{
    if (size != sizeof(TItemRec))
        return ::operator new(size);
    if (!t_free)
        t_free = NewSlab();
    TSlot* const slot = t_free;
    ASAN_UNPOISON_MEMORY_REGION(slot->Bytes, sizeof(slot->Bytes));
    t_free = slot->Next;
    return slot->Bytes;
}

void TItemRec::operator delete(void* p, std::size_t size) noexcept
{
    if (!p)
        return;
    if (size != sizeof(TItemRec)) {
        ::operator delete(p);
        return;
    }
    auto* const slot = static_cast<TSlot*>(p);
    slot->Next = t_free;
    ASAN_POISON_MEMORY_REGION(slot->Bytes, sizeof(slot->Bytes));
    t_free = slot;
}
