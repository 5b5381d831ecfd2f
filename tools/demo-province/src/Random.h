#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace demo {

// A small seeded generator (xoshiro256**, seeded through splitmix64) with its own mapping to
// ranges, so that the same seed gives the same province on every platform and standard library.
class Random {
public:
    // A stream of its own for each (seed, stream name): the sheets draw from separate streams so
    // that a change to one sheet leaves the others as they were.
    Random(std::uint64_t seed, std::string_view stream);
    // A stream for one numbered item (household, block …) of a named stream.
    Random(std::uint64_t seed, std::string_view stream, std::uint64_t item);

    std::uint64_t next();
    // Uniform in [0, bound); bound must be positive.
    std::uint64_t below(std::uint64_t bound);
    // Uniform in [lo, hi], both included.
    int between(int lo, int hi);
    // Uniform in [0, 1).
    double unit();
    bool chance(double p);
    // An index drawn with the given weights (not all zero).
    std::size_t weighted(const std::vector<int> &weights);

    template <class T>
    const T &pick(const std::vector<T> &items)
    {
        return items[below(items.size())];
    }

private:
    std::uint64_t s_[4];
};

} // namespace demo
