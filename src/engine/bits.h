// bits.h: whether two values hold the same bits, for the layout's floats (-0 and 0 differ, a NaN is itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

/// Compared a word at a time, without a `memcmp` call: a rect's parts are a few floats.
template <class T>
bool SameBits(const T& a, const T& b)
{
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0 && std::is_trivially_copyable_v<T>);
    using Word = std::conditional_t<sizeof(T) % sizeof(std::uint64_t) == 0, std::uint64_t, std::uint32_t>;
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    Word differ = 0;
    for (std::size_t at = 0; at < sizeof(T); at += sizeof(Word)) {
        Word u, v;
        std::memcpy(&u, x + at, sizeof u);
        std::memcpy(&v, y + at, sizeof v);
        differ |= u ^ v;
    }
    return differ == 0;
}

}  // namespace engine
