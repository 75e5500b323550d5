#pragma once
// Every chance of the game goes through these functions. Each call seeds a
// fresh Mersenne Twister from one draw of the platform's random device, so no
// generator state survives between calls. Safe from any thread. The fresh
// generator computes only the state words its first outputs need
// (core/FreshTwister.h); its values are those of a std::mt19937.

#include <vector>

/// A uniform integer n with a <= n < b. An empty range (b <= a) gives a.
int uniformRand(int a, int b);

/// uniformRand(0, 100000) modulo n: 0 .. n - 1 for 0 < n <= 100000; 0 for n <= 0.
int getRandom(int n);

/// Shuffles the list in place with 100 random swaps (lists of 0 or 1 entries stay).
void shuffleRndLocationIndexArray(std::vector<int>& list);

/// A Poisson-distributed count with the given mean (0 for a mean that is not above 0).
int poissonRand(double mean);
