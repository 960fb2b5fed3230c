// Fuzzer of the recovery copy reader: any bytes are a sound copy read whole, or refused with nothing taken.
// A sound copy written again gives its own bytes.
#include "FuzzCheck.h"

#include "files/DataFile.h"
#include "files/RecoveryCopy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    TItemTable table;
    TItemRec resident;
    resident.Name = "Resident";
    table.Append(resident);

    const TRecoveryRead read = ParseRecoveryCopy(bytes, table);
    FUZZ_CHECK(!read.Error);
    if (!read.Ok()) {
        FUZZ_CHECK(table.Count() == 1);
        FUZZ_CHECK(table[0] == resident);
        return 0;
    }
    FUZZ_CHECK(table.Count() >= 1 && table.Count() <= MaxItems);
    FUZZ_CHECK(table[0] == resident);
    TItemTable items;
    for (int i = 1; i < table.Count(); ++i) {
        FUZZ_CHECK(table[i].Name.size() <= std::size_t(MaxTextLen));
        FUZZ_CHECK(table[i].Source.size() <= std::size_t(MaxTextLen));
        CheckUnpack(table[i].Desc);
        items.Append(table[i]);
    }
    // Read again from what it writes, the copy gives the same items and info.
    const std::vector<std::uint8_t> again = RecoveryBytes(items, read.Info);
    TItemTable reread;
    const TRecoveryRead second = ParseRecoveryCopy(again, reread);
    FUZZ_CHECK(second.Ok());
    FUZZ_CHECK(reread == items);
    FUZZ_CHECK(second.Info.Origin == read.Info.Origin);
    FUZZ_CHECK(second.Info.OriginPrint == read.Info.OriginPrint);
    FUZZ_CHECK(RecoveryBytes(reread, second.Info) == again);
    return 0;
}
