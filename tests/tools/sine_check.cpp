// The program's sine against MPFR on as many random doubles as asked (10^9
// by default), spread over threads: half spread over every binade, half in
// [0, 1), where tables usually lie. Prints every x where the sine differs
// from the correctly rounded sine, and how often the C library's sin does.
// Exit status 1 when the sine ever differs.
//
//   build/tests/sine_check [count] [seed]
#include "arith/sine.h"
#include "compat/std_compat.h"
#include "mpfr_reference.h"
#include "unit/sine_arguments.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char **argv) {
    const long long count = argc > 1 ? std::atoll(argv[1]) : 1000000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<long long> sine_wrong{0}, libm_wrong{0}, libm_wrong_binades{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            mpfr_set_emin(-1073);
            mpfr_set_emax(1024);
            testing_support::Rng rng(seed * 1000003 + t);
            for (long long i = t; i < count; i += threads) {
                const bool spread = (i & 1) != 0;
                const double x = spread ? sine_arguments::spread_over_binades(rng) : rng.unit();
                const double exact = correctly_rounded_sine(x);
                const double ours = tabfunc::sine(x);
                if (tabfunc::bit_cast<std::uint64_t>(ours) !=
                    tabfunc::bit_cast<std::uint64_t>(exact)) {
                    ++sine_wrong;
                    std::printf("sine(%a) = %a, MPFR %a\n", x, ours, exact);
                }
                if (tabfunc::bit_cast<std::uint64_t>(std::sin(x)) !=
                    tabfunc::bit_cast<std::uint64_t>(exact)) {
                    ++libm_wrong;
                    libm_wrong_binades += spread;
                }
            }
        });
    }
    for (auto &t : pool)
        t.join();
    std::printf("%lld doubles: the sine differs from MPFR at %lld; the C library's sin at %lld "
                "(%lld of them spread over the binades, %lld in [0, 1))\n",
                count, sine_wrong.load(), libm_wrong.load(), libm_wrong_binades.load(),
                libm_wrong.load() - libm_wrong_binades.load());
    return sine_wrong.load() == 0 ? 0 : 1;
}
