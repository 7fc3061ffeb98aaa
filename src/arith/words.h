// The 32-bit words of 64-bit integers, for the multiword arithmetic of the
// sine's reduction and accurate path, which uses products of two 32-bit
// words at most so that every target, i686 and WebAssembly included, runs
// the same steps. Internal to the arithmetic layer.
#pragma once

#include <cstdint>

namespace tabfunc::words {

constexpr std::uint32_t low(std::uint64_t v) {
    return static_cast<std::uint32_t>(v);
}

constexpr std::uint32_t high(std::uint64_t v) {
    return static_cast<std::uint32_t>(v >> 32);
}

// The bits of a shifted left by s (0 <= s < 32), filled from the top of b.
constexpr std::uint32_t funnel(std::uint32_t a, std::uint32_t b, int s) {
    return s == 0 ? a : a << s | b >> (32 - s);
}

} // namespace tabfunc::words
