#pragma once
// Device seeds that make the game's random draws give chosen values, for
// exact tables of random outcomes. A draw of uniformRand(0, 100000) seeds
// one fresh generator from one device value; these helpers search for the
// device value that makes that draw land on the wanted residue.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/GameRandom.h"
#include "plat/RandomDevice.h"

namespace testsupport {

/// A device value whose draw of uniformRand(0, 100000) is `value` modulo `mod`.
inline std::uint32_t seedForRoll(int value, int mod = 100) {
    for (std::uint32_t seed = 1; seed < 1000000; ++seed) {
        plat::ScopedRandomDevice scope(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{seed}));
        if (uniformRand(0, 100000) % mod == value) return seed;
    }
    throw std::runtime_error("no seed for that roll");
}

/// A device that answers every draw with the same value, so every
/// uniformRand(0, 100000) gives the same number: every roll is `value`
/// modulo 100 (and `value` modulo 20, 10 or 5 for those rolls), and every
/// shuffle swaps an entry with itself, so lists keep their order.
inline std::shared_ptr<plat::SequenceRandomDevice> constantRolls(int value) {
    return std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{seedForRoll(value)});
}

}  // namespace testsupport
