#pragma once
// The output stream of a newly seeded 32-bit Mersenne Twister (std::mt19937),
// computed without building the generator's whole state.
//
// A fresh std::mt19937 fills its 624 state words one after the other and then
// twists all of them before its first output. Output j (j < 227) only needs
// the initial words j, j + 1 and j + 397, so the first outputs come from the
// initialisation chain up to word 397 + j, and no twist of the other words is
// done. Past output 226 the twist would read words it has itself replaced, so
// the stream goes on from a real std::mt19937 moved to the same position.
// Every output is bit-identical to the one a std::mt19937 seeded with the same
// value gives at the same position; the game draws one to a few dozen values
// per seed, so the fall-back is rare.

#include <cstdint>
#include <memory>
#include <random>

class FreshTwister {
  public:
    using result_type = std::uint32_t;

    explicit FreshTwister(result_type seed) : seed_(seed) {
        words_[0] = seed;
        extendTo(kShift);
    }

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }

    result_type operator()() {
        if (next_ < kLazyOutputs) {
            const int j = next_++;
            extendTo(j + kShift);
            const std::uint32_t y = (words_[j] & 0x80000000u) | (words_[j + 1] & 0x7FFFFFFFu);
            std::uint32_t z = words_[j + kShift] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
            z ^= z >> 11;
            z ^= (z << 7) & 0x9D2C5680u;
            z ^= (z << 15) & 0xEFC60000u;
            z ^= z >> 18;
            return z;
        }
        if (!full_) {
            full_ = std::make_unique<std::mt19937>(seed_);
            full_->discard(kLazyOutputs);
        }
        return static_cast<result_type>((*full_)());
    }

  private:
    static constexpr int kWords = 624;
    static constexpr int kShift = 397;
    static constexpr int kLazyOutputs = kWords - kShift;  // 227

    // Computes the initial words up to index `last` (inclusive). The words
    // form one chain, w[i] = 1812433253 * (w[i-1] ^ (w[i-1] >> 30)) + i, so
    // the loop is bound by the latency of one step. The fast loop takes the
    // top two bits of w[i] from the product before i is added, which saves
    // the add on the chain; the two differ only when adding i carries into
    // bit 30 (about once in four thousand seeds), and then the exact loop
    // computes the words again.
    void extendTo(int last) {
        if (last < filled_) return;
        const int first = filled_;
        std::uint32_t x = words_[first - 1];
        std::uint32_t v = x ^ (x >> 30);
        std::uint32_t carried = 0;
        for (int i = first; i <= last; ++i) {
            const std::uint32_t product = 1812433253u * v;
            const std::uint32_t word = product + static_cast<std::uint32_t>(i);
            carried |= (word ^ product) >> 30;
            words_[i] = word;
            v = word ^ (product >> 30);
        }
        if (carried) {
            x = words_[first - 1];
            for (int i = first; i <= last; ++i) {
                x = 1812433253u * (x ^ (x >> 30)) + static_cast<std::uint32_t>(i);
                words_[i] = x;
            }
        }
        filled_ = last + 1;
    }

    result_type seed_;
    int filled_ = 1;
    int next_ = 0;
    std::uint32_t words_[kWords];
    std::unique_ptr<std::mt19937> full_;
};
