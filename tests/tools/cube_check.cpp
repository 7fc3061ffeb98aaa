// The exact cube against MPFR on as many random doubles as asked (10^8 by
// default), spread over threads, and glibc's pow on the same: prints how
// many of each differ from the correctly rounded cube, and every x where
// the exact cube does. Exit status 1 when the exact cube ever differs.
//
//   build/tests/cube_check [count] [seed]
#include "arith/cube.h"
#include "compat/std_compat.h"
#include "mpfr_reference.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

std::uint64_t mix(std::uint64_t &state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

int main(int argc, char **argv) {
    const long long count = argc > 1 ? std::atoll(argv[1]) : 100000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<long long> cube_wrong{0}, pow_wrong{0}, pow_wrong_cube_right{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            mpfr_set_emin(-1073);
            mpfr_set_emax(1024);
            std::uint64_t state = seed * 1000003 + t;
            volatile double three = 3;
            for (long long i = t; i < count; i += threads) {
                // Half with random bits over the whole range, half in [0, 1).
                const std::uint64_t r = mix(state);
                const double x =
                    (i & 1) ? tabfunc::bit_cast<double>(r) : static_cast<double>(r >> 11) * 0x1p-53;
                if (!std::isfinite(x))
                    continue;
                const double exact = correctly_rounded_cube(x);
                const double ours = tabfunc::cube(x);
                const double theirs = std::pow(x, static_cast<double>(three));
                if (tabfunc::bit_cast<std::uint64_t>(ours) !=
                    tabfunc::bit_cast<std::uint64_t>(exact)) {
                    ++cube_wrong;
                    std::printf("cube(%a) = %a, MPFR %a\n", x, ours, exact);
                }
                if (tabfunc::bit_cast<std::uint64_t>(theirs) !=
                    tabfunc::bit_cast<std::uint64_t>(exact)) {
                    ++pow_wrong;
                    if (tabfunc::bit_cast<std::uint64_t>(ours) ==
                        tabfunc::bit_cast<std::uint64_t>(exact))
                        ++pow_wrong_cube_right;
                }
            }
        });
    }
    for (auto &t : pool)
        t.join();
    std::printf("%lld doubles: the exact cube differs from MPFR at %lld; pow at %lld, where "
                "MPFR confirms the exact cube at %lld\n",
                count, cube_wrong.load(), pow_wrong.load(), pow_wrong_cube_right.load());
    return cube_wrong.load() == 0 ? 0 : 1;
}
