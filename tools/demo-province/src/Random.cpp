/*
 * Draws repeatable random numbers. A constructor mixes seed, stream name and item number into four
 * state words; next advances them, and the other methods turn its raw 64 bits into ranges, chances
 * and weighted picks. Each draw moves the state on, so the order of calls decides the results.
 */
#include "Random.h"

#include <stdexcept>

namespace demo {

namespace {

std::uint64_t splitmix(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k)
{
    // k must be 1 to 63, as a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

// FNV-1a: folds a stream name into the seed.
std::uint64_t hashName(std::string_view name)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

} // namespace

Random::Random(std::uint64_t seed, std::string_view stream)
    : Random(seed, stream, 0)
{
}

Random::Random(std::uint64_t seed, std::string_view stream, std::uint64_t item)
{
    std::uint64_t state = seed ^ hashName(stream);
    // The item goes in after a mixing round; combined directly, seed 0 with item 1 would equal
    // seed 1 with item 0.
    state = splitmix(state) ^ item;
    // Four successive splitmix words cannot all be zero, a state xoshiro would never leave.
    for (auto &word : s_)
        word = splitmix(state);
}

std::uint64_t Random::next()
{
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::uint64_t Random::below(std::uint64_t bound)
{
    if (bound == 0)
        throw std::invalid_argument("Random::below: empty range");
    // Rejection of the top partial block keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t x;
    do
        x = next();
    while (x >= limit);
    return x % bound;
}

int Random::between(int lo, int hi)
{
    if (hi < lo)
        throw std::invalid_argument("Random::between: empty range");
    return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo) + 1));
}

double Random::unit()
{
    // Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

bool Random::chance(double p)
{
    return unit() < p;
}

std::size_t Random::weighted(const std::vector<int> &weights)
{
    std::uint64_t total = 0;
    for (int w : weights)
        total += static_cast<std::uint64_t>(w);
    std::uint64_t x = below(total);
    // Weights 50, 30, 20 with x = 60: passing 50 leaves 10, which is below 30, so index 1.
    // All-zero weights have already thrown in below.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (x < static_cast<std::uint64_t>(weights[i]))
            return i;
        x -= static_cast<std::uint64_t>(weights[i]);
    }
    return weights.size() - 1;
}

} // namespace demo
