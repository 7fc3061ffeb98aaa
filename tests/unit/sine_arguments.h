// The arguments the sine's tests hold the sine to, shared with the tool
// that works out their expected digests with MPFR
// (tests/tools/sine_cases_gen.cpp), so that a build without MPFR (the
// cross builds) is held to the same correctly rounded values:
// - the published hard cases of tests/data/sin-hard-cases.txt and their
//   negatives;
// - random doubles spread over every binade;
// - a digest of a run of sines, which two builds share only when they
//   share every bit of every value.
#pragma once

#include "compat/std_compat.h"
#include "test_support.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sine_arguments {

// The arguments of tests/data/sin-hard-cases.txt (`path`), each followed
// by its negative.
inline std::vector<double> hard_cases(const std::string &path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("the test data file " + path + " is missing");
    std::vector<double> xs;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const double x = std::strtod(line.c_str(), nullptr);
        xs.push_back(x);
        xs.push_back(-x);
    }
    return xs;
}

// A double with a random sign and significand in a random one of the
// 2047 binades of finite doubles, the subnormals counting as one.
inline double spread_over_binades(testing_support::Rng &rng) {
    const std::uint64_t bits = rng.next() & 0x800FFFFFFFFFFFFF;
    const std::uint64_t exponent = rng.next() % 2047;
    return tabfunc::bit_cast<double>(bits | exponent << 52);
}

// The random arguments: 2^20 of them from this seed, in blocks of 2^16.
inline constexpr std::uint64_t random_seed = 20261225;
inline constexpr int random_count = 1 << 20;
inline constexpr int random_block = 1 << 16;
// The hard cases, in blocks of 4096.
inline constexpr int hard_block = 4096;

// FNV-1a over the bytes of each value's bits, least significant first.
class Digest {
  public:
    void add(double v) {
        const auto bits = tabfunc::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 64; i += 8) {
            hash_ ^= (bits >> i) & 0xFF;
            hash_ *= 0x100000001b3;
        }
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325;
};

// The digests of `f` over `xs`, one for each block of `block` values.
template <class F>
std::vector<std::uint64_t> block_digests(const std::vector<double> &xs, int block, F f) {
    std::vector<std::uint64_t> digests;
    Digest d;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        d.add(f(xs[i]));
        if ((i + 1) % static_cast<std::size_t>(block) == 0 || i + 1 == xs.size()) {
            digests.push_back(d.value());
            d = Digest();
        }
    }
    return digests;
}

inline std::vector<double> random_arguments() {
    testing_support::Rng rng(random_seed);
    std::vector<double> xs(random_count);
    for (double &x : xs)
        x = spread_over_binades(rng);
    return xs;
}

} // namespace sine_arguments
