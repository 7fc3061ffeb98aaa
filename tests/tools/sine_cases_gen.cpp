// Writes tests/unit/sine_cases.h, the table of the sine test: hard
// arguments with the correctly rounded sine from MPFR, and the digests of
// the correctly rounded sines of the published hard cases and of random
// arguments (unit/sine_arguments.h), which hold the builds without MPFR to
// the same values. Run from the top of the tree, after a build:
//   build/tests/sine_cases_gen tests/data/sin-hard-cases.txt > tests/unit/sine_cases.h
// It reports on standard error how often the C library's sin differs from
// MPFR's and the arguments closest to a multiple of pi/2 it found.
//
// The arguments closest to multiples of pi/2 are found per binade: with
// x = m 2^e, x 2/pi is near an integer when m is near a multiple of a
// denominator q of a convergent of the continued fraction of
// b = frac(2^e 2/pi); every m with |m b - p| < 1/(2m) is such a multiple
// (Legendre), so the smallest multiple of each q in [2^52, 2^53) covers
// every case that matters.
#include "compat/std_compat.h"
#include "mpfr_reference.h"
#include "unit/sine_arguments.h"

#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t wide = 1600; // 2/pi to beyond 2^-1500

struct Row {
    double x;
    std::string why;
};

struct Hard {
    double x;
    double r; // |x - k pi/2|, rounded
};

double next_up(double x) {
    return std::nextafter(x, std::numeric_limits<double>::infinity());
}
double next_down(double x) {
    return std::nextafter(x, -std::numeric_limits<double>::infinity());
}

// The double nearest to k pi/2.
double nearest_multiple(double k) {
    mpfr_t t;
    mpfr_init2(t, wide);
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_mul_d(t, t, k / 2, MPFR_RNDN);
    const double x = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    return x;
}

// |x - k pi/2| for the nearest k.
double distance_to_multiple(double x) {
    mpfr_t t, u;
    mpfr_init2(t, wide);
    mpfr_init2(u, wide);
    mpfr_const_pi(u, MPFR_RNDN);
    mpfr_ui_div(t, 2, u, MPFR_RNDN);
    mpfr_mul_d(t, t, x, MPFR_RNDN);
    mpfr_round(u, t);
    mpfr_sub(t, t, u, MPFR_RNDN);
    mpfr_abs(t, t, MPFR_RNDN);
    mpfr_const_pi(u, MPFR_RNDN);
    mpfr_mul(t, t, u, MPFR_RNDN);
    mpfr_div_2ui(t, t, 1, MPFR_RNDN);
    const double d = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    mpfr_clear(u);
    return d;
}

// The double of binade [2^(b-1075+52), 2^(b-1075+53)) closest to a multiple
// of pi/2 among the smallest multiples of the convergents' denominators.
Hard hardest_in_binade(int biased_exponent) {
    const int e = biased_exponent - 1075;
    mpfr_t b, y, f;
    mpfr_init2(b, wide);
    mpfr_init2(y, wide);
    mpfr_init2(f, wide);
    mpfr_const_pi(y, MPFR_RNDN);
    mpfr_ui_div(b, 2, y, MPFR_RNDN);
    mpfr_mul_2si(b, b, e, MPFR_RNDN);
    mpfr_frac(b, b, MPFR_RNDN);
    Hard best{0, 1e300};
    // Convergents p/q of b: q(-1) = 0, q(0) = 1, q(n) = a(n) q(n-1) + q(n-2).
    uint64_t q_prev = 0, q = 1;
    mpfr_set(y, b, MPFR_RNDN);
    const uint64_t lo = uint64_t{1} << 52, hi = uint64_t{1} << 53;
    for (int n = 0; n < 200 && q < hi; ++n) {
        const uint64_t m = (lo + q - 1) / q * q;
        if (m < hi) {
            const double x = std::ldexp(double(m), e);
            const double r = distance_to_multiple(x);
            if (r < best.r)
                best = {x, r};
        }
        // The next partial quotient.
        mpfr_ui_div(y, 1, y, MPFR_RNDN);
        mpfr_floor(f, y);
        const double a = mpfr_get_d(f, MPFR_RNDN);
        mpfr_sub(y, y, f, MPFR_RNDN);
        if (a >= double(hi) || mpfr_zero_p(y))
            break;
        const uint64_t q_next = uint64_t(a) * q + q_prev;
        if (q_next < q) // overflow
            break;
        q_prev = q;
        q = q_next;
    }
    mpfr_clear(b);
    mpfr_clear(y);
    mpfr_clear(f);
    return best;
}

int64_t ordinal(double v) {
    const int64_t i = tabfunc::bit_cast<int64_t>(v);
    return i < 0 ? -(i & INT64_MAX) : i;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sine_cases_gen tests/data/sin-hard-cases.txt\n");
        return 2;
    }
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    std::vector<Row> rows;
    auto add = [&rows](double x, const std::string &why) { rows.push_back({x, why}); };
    auto add_signed = [&add](double x, const std::string &why) {
        add(x, why);
        add(-x, why + ", negated");
    };

    add_signed(0x1p-1074, "smallest subnormal");
    add_signed(0x1.23456789abcdep-1040, "subnormal");
    add_signed(0x0.fffffffffffffp-1022, "largest subnormal");
    add_signed(0x1p-1022, "smallest normal");
    add_signed(1e-300, "tiny");
    add_signed(next_down(0x1p-26), "largest x whose sine is x");
    add_signed(0x1p-26, "smallest x whose sine may not be x");
    add_signed(1e-5, "small");
    add_signed(0.1, "small");
    add_signed(0.5, "below pi/4");
    for (double x = 0x1.921fb54442d16p-1, i = 0; i < 5; ++i, x = next_up(x))
        add_signed(x, i == 2 ? "largest double below pi/4" : "next to pi/4");
    add_signed(1, "in (pi/4, 1]: the common case of a table on [0, 1]");
    add_signed(0.9999999999999999, "largest double below 1");
    add_signed(2, "small");
    add_signed(3, "small");
    add_signed(10, "small");

    const double multiples[] = {1,   2,   3,    4,    5,      6,      7,       8,
                                10,  100, 1000, 1e4,  1e5,    1e6,    1e6 + 1, 666666,
                                1e7, 1e9, 1e12, 1e15, 0x1p30, 0x1p40, 0x1p50,  0x1p60};
    for (double k : multiples) {
        const double x = nearest_multiple(k);
        char why[80];
        std::snprintf(why, sizeof why, "the double nearest %.17g pi/2", k);
        add_signed(x, why);
        add(next_down(x), std::string(why) + ", one below");
        add(next_up(x), std::string(why) + ", one above");
    }

    // Halfway between multiples of pi/2, where the reduction may take either
    // neighbour.
    for (double k : {3.0, 5.0, 7.0, 21.0, 2001.0, 666667.0, 4000001.0, 1e15 + 1}) {
        const double x = nearest_multiple(k / 2);
        char why[80];
        std::snprintf(why, sizeof why, "the double nearest %.17g pi/4", k);
        add_signed(x, why);
        add(next_down(x), std::string(why) + ", one below");
        add(next_up(x), std::string(why) + ", one above");
    }
    add_signed(next_down(0x1p20), "largest double below 2^20");
    add_signed(0x1p20, "2^20");
    add_signed(next_up(0x1p20), "above 2^20");
    for (int p = 6; p <= 308; ++p) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", p);
        add(std::strtod(text, nullptr), text);
    }
    add_signed(std::numeric_limits<double>::max(), "largest double");
    add_signed(0x1p1023, "2^1023");
    add_signed(0x1p63, "2^63");
    add_signed(0x1p64, "2^64");

    std::mt19937_64 random(20240611);
    for (int i = 0; i < 60; ++i) {
        const int exponent = 20 + int(random() % 1004);
        const double m = 1 + double(random() >> 11) * 0x1p-53;
        const double x = std::ldexp(m, exponent);
        add(i % 2 ? -x : x, "random, 2^20 and above");
    }

    // The hardest arguments for the reduction.
    std::vector<Hard> hard;
    for (int b = 1022; b <= 2046; ++b)
        hard.push_back(hardest_in_binade(b));
    std::vector<Hard> by_r = hard;
    std::sort(by_r.begin(), by_r.end(), [](const Hard &a, const Hard &b) { return a.r < b.r; });
    std::fprintf(stderr, "closest to a multiple of pi/2 of all doubles:\n");
    for (int i = 0; i < 16; ++i) {
        char why[120];
        std::snprintf(why, sizeof why, "%s closest to a multiple of pi/2 (%.3g away)",
                      i == 0 ? "of all doubles, the" : "among all doubles, one of the 16",
                      by_r[i].r);
        add_signed(by_r[i].x, why);
        std::fprintf(stderr, "  %a (%.17g): %.6g = 2^%.2f\n", by_r[i].x, by_r[i].x, by_r[i].r,
                     std::log2(by_r[i].r));
    }
    // Below 2^20, where arguments are small enough to be common.
    std::vector<Hard> moderate(hard.begin(), hard.begin() + (1023 + 20 - 1022));
    std::sort(moderate.begin(), moderate.end(),
              [](const Hard &a, const Hard &b) { return a.r < b.r; });
    std::fprintf(stderr, "below 2^20:\n");
    for (int i = 0; i < 8; ++i) {
        char why[120];
        std::snprintf(why, sizeof why,
                      "below 2^20, one of the 8 closest to a multiple of pi/2 (%.3g away)",
                      moderate[i].r);
        add_signed(moderate[i].x, why);
        std::fprintf(stderr, "  %a (%.17g): %.6g = 2^%.2f\n", moderate[i].x, moderate[i].x,
                     moderate[i].r, std::log2(moderate[i].r));
    }
    // The closest in every 32nd binade.
    for (std::size_t b = 0; b < hard.size(); b += 32) {
        char why[120];
        std::snprintf(why, sizeof why, "closest to a multiple of pi/2 in its binade (%.3g away)",
                      hard[b].r);
        add(hard[b].x, why);
    }

    std::printf("// Generated by tests/tools/sine_cases_gen.cpp; do not edit.\n"
                "//\n"
                "// Hard arguments for the sine, each with the sine rounded correctly by\n"
                "// MPFR; where the C library's sin (glibc's) differed when the table was\n"
                "// made, the row says by how many ulps. Then the digests of the correctly\n"
                "// rounded sines of the arguments of sine_arguments.h.\n"
                "#pragma once\n\n"
                "#include <cstdint>\n\n"
                "// clang-format off\n"
                "namespace sine_cases {\n\n"
                "struct Case {\n"
                "    double x;\n"
                "    double exact; // sin x rounded to nearest by MPFR\n"
                "    const char *why;\n"
                "};\n\n"
                "inline constexpr Case cases[] = {\n");
    int differ = 0, far = 0;
    for (const Row &row : rows) {
        const double g = std::sin(row.x), c = correctly_rounded_sine(row.x);
        const int64_t gap = ordinal(g) - ordinal(c);
        std::string why = row.why;
        if (gap != 0) {
            ++differ;
            far += gap > 1 || gap < -1;
            why += "; glibc's sin is " + std::to_string(gap < 0 ? -gap : gap) + " ulp off";
        }
        std::printf("    {%a, %a, \"%s\"},\n", row.x, c, why.c_str());
    }
    std::printf("};\n\n");
    const auto print_digests = [](const char *name, const std::vector<std::uint64_t> &digests) {
        std::printf("inline constexpr std::uint64_t %s[] = {\n", name);
        for (const std::uint64_t d : digests)
            std::printf("    0x%016llx,\n", static_cast<unsigned long long>(d));
        std::printf("};\n");
    };
    const auto exact = [](double x) { return correctly_rounded_sine(x); };
    print_digests("hard_digests", sine_arguments::block_digests(sine_arguments::hard_cases(argv[1]),
                                                                sine_arguments::hard_block, exact));
    print_digests("random_digests",
                  sine_arguments::block_digests(sine_arguments::random_arguments(),
                                                sine_arguments::random_block, exact));
    std::printf("\n} // namespace sine_cases\n// clang-format on\n");
    std::fprintf(stderr,
                 "%zu rows; the C library's sin differs from MPFR in %d, by more than one "
                 "ulp in %d\n",
                 rows.size(), differ, far);
}
