// random.h: the uniform integer generator every controller and actor owns; the same on every platform.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0);

    /// A uniform draw in [min, max); Range(a, a) yields a. Bounds given the wrong way round are swapped.
    int Range(int min, int max);

    /// A uniform draw in [0, 1).
    double Unit();

    std::uint64_t Next();

    /// Where the generator stands: two generators with one state draw alike from here on.
    std::uint64_t State() const { return state; }

private:
    std::uint64_t state;
};

}  // namespace engine
