#pragma once

// One fuzz target: a function of the whole input that must neither crash, hang nor break
// a sanitizer rule, whatever the bytes. Under libFuzzer each target is its own program;
// in the test build every target is compiled into the replay test, which runs the kept
// inputs (seeds and the inputs of earlier findings) through it.
//
//     MORVANE_FUZZ_TARGET(spool_reader) { ClaudeSpoolReader::read(input, now); }

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace morvane::fuzz {

using Function = void (*)(std::string_view input);

// Registers the target for the replay test; returns true so that it can start a static.
bool registerTarget(const char *name, Function function);

// Splits the input at its first NUL byte (all of it is the first part when there is none).
std::pair<std::string_view, std::string_view> split(std::string_view input);

} // namespace morvane::fuzz

#ifdef MORVANE_LIBFUZZER
#define MORVANE_FUZZ_TARGET(name)                                                                  \
    static void fuzz_##name(std::string_view input);                                               \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)              \
    {                                                                                              \
        fuzz_##name(std::string_view(reinterpret_cast<const char *>(data), size));                 \
        return 0;                                                                                  \
    }                                                                                              \
    static void fuzz_##name(std::string_view input)
#else
#define MORVANE_FUZZ_TARGET(name)                                                                  \
    static void fuzz_##name(std::string_view input);                                               \
    [[maybe_unused]] static const bool registered_##name =                                         \
        morvane::fuzz::registerTarget(#name, fuzz_##name);                                         \
    static void fuzz_##name(std::string_view input)
#endif
