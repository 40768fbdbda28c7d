// random.cpp: splitmix64 with rejection sampling, so draws are unbiased and identical on every compiler.
#include "engine/random.h"

#include <utility>

namespace engine {

// Each draw steps the one word of state by a constant and scrambles the sum; Range and Unit both
// draw through Next, so the order of calls decides who gets which number.
Random::Random(std::uint64_t seed) : state(seed) {}

std::uint64_t Random::Next()
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::Range(int min, int max)
{
    // Takes no draw, so the sequence stays where it was.
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // The largest multiple of span that fits, so each remainder is equally likely; for span 10 it
    // ends in 610.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = Next();
    while (draw >= limit) draw = Next();
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

double Random::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

}  // namespace engine
