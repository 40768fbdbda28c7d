// moving_set.h: the clip players (or skeletons) of a screen, numbered in hierarchy order, with a bit
// for each that has something to move, so the frame's step visits only those.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class MovingSet {
public:
    /// Gives `item` the next number, its place in hierarchy order; it does not move yet.
    std::uint32_t Number(T* item)
    {
        items.push_back(item);
        moving.resize((items.size() + 63) / 64);
        return static_cast<std::uint32_t>(items.size() - 1);
    }
    /// Whether the item numbered `slot` moves now.
    void Set(std::uint32_t slot, bool moves)
    {
        std::uint64_t& word = moving[slot / 64];
        const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        word = moves ? word | bit : word & ~bit;
    }

    /// Calls `step(item)` for each item that moves, in hierarchy order. A step may start or stop
    /// others: those after it are seen as they are when the walk gets there, as a walk over every
    /// item asking each whether it moves would see them.
    template <class Step>
    void ForEach(Step&& step)
    {
        for (std::size_t w = 0; w < moving.size(); ++w) {
            std::uint64_t left = moving[w];
            while (left) {
                const int bit = std::countr_zero(left);
                step(*items[w * 64 + static_cast<std::size_t>(bit)]);
                // The bits above this one, read again (for the last bit, the shift leaves none).
                left = moving[w] & ~((std::uint64_t{2} << bit) - 1);
            }
        }
    }

private:
    std::vector<T*> items;
    std::vector<std::uint64_t> moving;  // a bit for each item, 64 a word
};

}  // namespace engine
