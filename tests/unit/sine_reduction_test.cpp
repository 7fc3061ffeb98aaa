// The reduction of the sine's argument (src/arith/sine_reduction.cpp)
// against MPFR: a = k pi/2 + r with k the nearest count of pi/2 (modulo 4)
// and |r| to within 2^-78 of itself (the fast path's) or 2^-185 (the
// accurate path's), in every binade from 2^-1 to the largest double, on
// both sides of 2^20 (where the fast path's reduction changes method), and
// at the doubles closest to multiples of pi/2, where r is smallest and the
// method below 2^20 gives way. A wrong word in the table of 2/pi spoils the
// binades that read it.
#include "arith/sine_reduction.h"
#include "sine_cases.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using testing_support::hex;

using tabfunc::sine_detail::Pair;
using tabfunc::sine_detail::Reduced;

class Exact {
  public:
    Exact() {
        mpfr_inits2(2400, half_pi_, q_, k_, r_, got_, static_cast<mpfr_ptr>(nullptr));
        mpfr_const_pi(half_pi_, MPFR_RNDN);
        mpfr_div_2ui(half_pi_, half_pi_, 1, MPFR_RNDN);
    }
    ~Exact() { mpfr_clears(half_pi_, q_, k_, r_, got_, static_cast<mpfr_ptr>(nullptr)); }

    // Checks the reduction of `a` to k and +-`got` (set by the caller)
    // against a - k pi/2 for the nearest k, or, where a 2/pi lies within
    // 2^-30 of a half-integer, either neighbour.
    void check(double a, unsigned k, bool negative, int precision) {
        mpfr_set_d(q_, a, MPFR_RNDN);
        mpfr_div(q_, q_, half_pi_, MPFR_RNDN);
        mpfr_round(k_, q_);
        mpfr_sub(r_, q_, k_, MPFR_RNDN);
        const bool near_half = std::fabs(std::fabs(mpfr_get_d(r_, MPFR_RNDN)) - 0.5) < 0x1p-30;
        mpfr_fmod_ui(r_, k_, 4, MPFR_RNDN);
        long off = static_cast<long>(k % 4) - static_cast<long>(mpfr_get_ui(r_, MPFR_RNDN));
        off = off == 3 ? -1 : off == -3 ? 1 : off;
        if (off != 0) {
            ASSERT_TRUE(near_half && std::labs(off) == 1)
                << "k of " << hex(a) << " is off by " << off;
            mpfr_add_si(k_, k_, off, MPFR_RNDN);
        }
        mpfr_set_d(r_, a, MPFR_RNDN);
        mpfr_mul(q_, k_, half_pi_, MPFR_RNDN);
        mpfr_sub(r_, r_, q_, MPFR_RNDN); // a - k pi/2
        if (negative)
            mpfr_neg(got_, got_, MPFR_RNDN);
        mpfr_sub(got_, got_, r_, MPFR_RNDN);
        mpfr_div(got_, got_, r_, MPFR_RNDN);
        const double error = std::fabs(mpfr_get_d(got_, MPFR_RNDN));
        EXPECT_LE(error, std::ldexp(1.0, -precision))
            << "the reduction of " << hex(a) << " is off by 2^" << std::log2(error) << " of r";
    }

    void check(double a, const Pair &p) {
        EXPECT_LE(std::fabs(p.lo), std::ldexp(std::fabs(p.hi), -53)) << hex(a);
        mpfr_set_d(got_, p.hi, MPFR_RNDN);
        mpfr_add_d(got_, got_, p.lo, MPFR_RNDN);
        check(a, p.k, p.negative, 78);
    }

    template <int Words> void check(double a, const Reduced<Words> &reduced) {
        EXPECT_TRUE(reduced.mantissa[0] >> 31) << "unnormalized mantissa for " << hex(a);
        mpfr_set_ui(got_, 0, MPFR_RNDN);
        for (int j = Words - 1; j >= 0; --j) {
            mpfr_add_ui(got_, got_, reduced.mantissa[j], MPFR_RNDN);
            mpfr_div_2ui(got_, got_, 32, MPFR_RNDN);
        }
        mpfr_mul_2si(got_, got_, reduced.exponent, MPFR_RNDN);
        check(a, reduced.k, reduced.negative, 185);
    }

  private:
    mpfr_t half_pi_, q_, k_, r_, got_;
};

TEST(SineReduction, EveryBinadeAndTheClosestToMultiplesOfHalfPi) {
    std::vector<double> arguments = {
        0.5,    0x1.921fb54442d19p-1,  1,    2.3556, 3, 0x1.fffffffffffffp+19,
        0x1p20, 0x1.0000000000001p+20, 1e22, 1e300};
    testing_support::Rng rng(11);
    for (int e = -1; e <= 1023; ++e)
        for (int i = 0; i < 3; ++i)
            arguments.push_back(std::ldexp(1 + rng.unit(), e));
    for (const auto &c : sine_cases::cases)
        if (std::fabs(c.x) >= 0.5 && std::isfinite(c.x))
            arguments.push_back(std::fabs(c.x));
    Exact exact;
    for (const double a : arguments) {
        exact.check(a, tabfunc::sine_detail::reduce_short(a));
        exact.check(a, tabfunc::sine_detail::reduce_long(a));
    }
}

} // namespace
