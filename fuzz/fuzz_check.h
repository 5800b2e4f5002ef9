#pragma once
// A failed property stops the fuzzer with the message and the input kept.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, ...)                                                                      \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "property failed: %s\n  ", #cond);                                \
            std::fprintf(stderr, __VA_ARGS__);                                                     \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

// Any double, NaNs and infinities included, from the next eight bytes.
inline double ConsumeAnyDouble(FuzzedDataProvider& in) {
    double value = 0;
    const auto bytes = in.ConsumeBytes<unsigned char>(sizeof value);
    if (!bytes.empty())
        std::memcpy(&value, bytes.data(), bytes.size());
    return value;
}
