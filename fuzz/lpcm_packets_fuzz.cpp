// Any bytes taken as a program stream whose LPCM packets' frame counts are
// set: nothing read or written outside the packs, the packs' own headers
// and everything but the LPCM headers' count and pointer left alone, and a
// second pass over what the first wrote changing nothing.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "planner/lpcm_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> packs(data, data + size);
    const std::int64_t packets = vantrel::plan::SetLpcmFrameCounts(packs);
    FUZZ_CHECK(packets >= 0 && static_cast<std::size_t>(packets) <= size / 14, "%lld packets",
               static_cast<long long>(packets));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < size; ++i) {
        changed += packs[i] != data[i];
        // A pack's own header is never an LPCM header's count or pointer.
        FUZZ_CHECK(packs[i] == data[i] || i % 2048 >= 14, "byte %zu of a pack header", i);
    }
    FUZZ_CHECK(changed <= static_cast<std::size_t>(packets) * 3, "%zu bytes for %lld packets",
               changed, static_cast<long long>(packets));
    std::vector<unsigned char> again = packs;
    FUZZ_CHECK(vantrel::plan::SetLpcmFrameCounts(again) == packets, "a second pass counts again");
    FUZZ_CHECK(again == packs, "a second pass changes what the first set");
    return 0;
}
