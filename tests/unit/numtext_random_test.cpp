// write_number against write_number_reference (std::to_chars) on millions
// of doubles, chosen where a fast formatter goes wrong: anywhere in the bit
// space, in the ranges the tables hold, at powers of ten and the six-digit
// carries, at and next to exact ties, among subnormals and at the extremes;
// and on each, shown_value against shown_value_reference (the text read
// back). The seed is fixed, so a failure repeats; it is reported with %a.
#include "compat/std_compat.h"
#include "test_support.h"
#include "text/number_words.h"
#include "text/numtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using testing_support::sanitized;

namespace {

// Sampled classes are this much smaller under the sanitizers, which are
// several times slower; the enumerated classes stay complete.
constexpr std::uint64_t scale = sanitized ? 2 : 1;

class Checker {
  public:
    ~Checker() {
        if (failures_ > 0)
            ADD_FAILURE() << failures_ << " of " << checked_ << " doubles differ";
    }

    void check(double v) {
        check_one(v);
        check_one(-v);
    }

    // v and its n neighbours on each side.
    void check_around(double v, int n) {
        check(v);
        double up = v, down = v;
        for (int i = 0; i < n; ++i) {
            up = std::nextafter(up, std::numeric_limits<double>::infinity());
            down = std::nextafter(down, 0.0);
            check(up);
            check(down);
        }
    }

  private:
    void check_one(double v) {
        ++checked_;
        char fast[tabfunc::number_text_max];
        char ref[tabfunc::number_text_max];
        char *fast_end = tabfunc::write_number(fast, v);
        char *ref_end = tabfunc::write_number_reference(ref, v);
        // The two-word form must hold the same text.
        const tabfunc::NumberText words = tabfunc::number_text(v);
        char word_text[16];
        std::memcpy(word_text, &words.lo, 8);
        std::memcpy(word_text + 8, &words.hi, 8);
        const double shown = tabfunc::shown_value(v);
        const double shown_ref = tabfunc::shown_value_reference(v);
        const bool same_shown = tabfunc::bit_cast<std::uint64_t>(shown) ==
                                    tabfunc::bit_cast<std::uint64_t>(shown_ref) ||
                                (std::isnan(shown) && std::isnan(shown_ref));
        if (fast_end - fast == ref_end - ref &&
            std::memcmp(fast, ref, static_cast<std::size_t>(ref_end - ref)) == 0 &&
            words.size() == ref_end - ref &&
            std::memcmp(word_text, ref, static_cast<std::size_t>(ref_end - ref)) == 0 && same_shown)
            return;
        if (++failures_ <= 20) {
            char hex[64];
            std::snprintf(hex, sizeof hex, "%a", v);
            ADD_FAILURE() << hex << ": write_number gives \"" << std::string(fast, fast_end)
                          << "\", number_text \""
                          << std::string(word_text, static_cast<std::size_t>(words.size() & 15))
                          << "\", to_chars \"" << std::string(ref, ref_end) << "\"; read back "
                          << shown << ", by the text " << shown_ref;
        }
    }

    std::uint64_t checked_ = 0;
    std::uint64_t failures_ = 0;
};

double from_bits(std::uint64_t b) {
    return tabfunc::bit_cast<double>(b);
}

// Uniform in [0, 1) with 53 random bits.
double unit(std::mt19937_64 &gen) {
    return static_cast<double>(gen() >> 11) * 0x1p-53;
}

int below(std::mt19937_64 &gen, int n) {
    return static_cast<int>(gen() % static_cast<unsigned>(n));
}

// The double nearest to the decimal text, as the compiler's and the
// library's readers give it.
double parse(const char *text) {
    return std::strtod(text, nullptr);
}

TEST(NumberTextRandom, RandomBitPatterns) {
    std::mt19937_64 gen(20240601);
    Checker c;
    for (std::uint64_t i = 0; i < 3000000 / scale; ++i)
        c.check(from_bits(gen() & ~(std::uint64_t{1} << 63)));
}

// Grid values and function values of the sizes the tables hold, plus a
// wide spread of decimal scales.
TEST(NumberTextRandom, TypicalRanges) {
    std::mt19937_64 gen(7);
    Checker c;
    for (std::uint64_t i = 0; i < 1000000 / scale; ++i) {
        double x = unit(gen);
        c.check(x);
        c.check(x * x * x);
        c.check(std::sin(x));
        c.check(x * std::pow(10.0, below(gen, 13) - 5)); // 1e-5 to 1e7
        c.check(x * std::pow(10.0, below(gen, 61) - 30));
    }
    // A grid of step 1e-6 from 0, as the large runs use, and its cubes.
    for (int i = 0; i <= 1000000 / static_cast<int>(scale); ++i) {
        double x = i * 1e-6;
        c.check(x);
        c.check(std::pow(x, 3.0));
    }
}

// Every power of ten in the double range, the six-digit carry points
// 9.999995 * 10^p and the last values below them, each with neighbours.
TEST(NumberTextRandom, PowersOfTenAndCarries) {
    Checker c;
    char text[64];
    for (int p = -330; p <= 310; ++p) {
        std::snprintf(text, sizeof text, "1e%d", p);
        c.check_around(parse(text), 40);
        std::snprintf(text, sizeof text, "9.999995e%d", p);
        c.check_around(parse(text), 40);
        std::snprintf(text, sizeof text, "9.999994999999999e%d", p);
        c.check_around(parse(text), 4);
        std::snprintf(text, sizeof text, "9.9999950000000001e%d", p);
        c.check_around(parse(text), 4);
    }
}

// Exact ties, where the decimal value lies exactly halfway between two
// six-digit texts, and their neighbours.
// - Below 10^5 a tie (2n+1)/2 * 10^(X-5) is a double only when 5^(5-X)
//   divides 2n+1; then it is r / 2^(6-X) for odd r. All of them are tried.
// - From 10^5 on, a tie is an integer (or n + 0.5) times a power of ten:
//   sampled up to 10^15, where each such tie is still a double.
TEST(NumberTextRandom, ExactTies) {
    Checker c;
    for (int x = -4; x <= 4; ++x) {
        std::int64_t five = 1;
        for (int i = 0; i < 5 - x; ++i)
            five *= 5;
        // r * five = 2n + 1 with n in [100000, 999999].
        for (std::int64_t r = 1; r * five < 2000000; r += 2) {
            if (r * five < 200001)
                continue;
            c.check_around(std::ldexp(static_cast<double>(r), x - 6), 2);
        }
    }
    std::mt19937_64 gen(99);
    for (std::uint64_t i = 0; i < 300000 / scale; ++i) {
        std::int64_t n = 100000 + below(gen, 900000);
        int x = 5 + below(gen, 11); // 10^5 to 10^15
        double tie = (static_cast<double>(n) + 0.5) * std::pow(10.0, x - 5);
        c.check_around(tie, 2);
    }
    // Every six-digit text at X = 5: each n itself and the tie above it.
    for (std::int64_t n = 100000; n < 1000000; n += static_cast<std::int64_t>(scale)) {
        c.check(static_cast<double>(n));
        c.check(static_cast<double>(n) + 0.5);
    }
}

// The doubles nearest to d.ddddd5 * 10^p: not ties, but as close to one as
// a double gets, so a formatter that scales inexactly misrounds them.
TEST(NumberTextRandom, NearTies) {
    std::mt19937_64 gen(4242);
    Checker c;
    char text[64];
    for (std::uint64_t i = 0; i < 400000 / scale; ++i) {
        int n = 100000 + below(gen, 900000);
        int p = below(gen, 640) - 330;
        std::snprintf(text, sizeof text, "%d.%05d5e%d", n / 100000, n % 100000, p);
        c.check_around(parse(text), 2);
    }
}

// Every six-digit text q * 10^k at the ends of the scales read back
// without text: 10^-27, which divides by the largest power of five, and
// 10^13 to 10^15, whose products q * 5^k have the most bits (beyond 2^67
// the text is read back). The double nearest such a text shows that text,
// so it reads back as itself.
TEST(NumberTextRandom, ShownValuesAtEveryScaleEnd) {
    Checker c;
    char text[64];
    for (const int k : {-27, 13, 14, 15}) {
        for (int q = 100000; q < 1000000; q += static_cast<int>(scale)) {
            std::snprintf(text, sizeof text, "%de%d", q, k);
            const double v = parse(text);
            c.check(v);
            if (tabfunc::shown_value(v) != v)
                ADD_FAILURE() << text << " reads back as " << tabfunc::shown_value(v);
        }
    }
}

TEST(NumberTextRandom, SubnormalsAndExtremes) {
    std::mt19937_64 gen(31337);
    Checker c;
    for (std::uint64_t i = 0; i < 300000 / scale; ++i)
        c.check(from_bits(gen() & ((std::uint64_t{1} << 52) - 1)));
    for (std::uint64_t b = 0; b < 2000; ++b) {
        c.check(from_bits(b));                            // the smallest subnormals
        c.check(from_bits((std::uint64_t{1} << 52) - b)); // around the smallest normal
        c.check(from_bits(0x7fefffffffffffff - b));       // the largest doubles
    }
    // Every power of two, where the binary exponent changes.
    for (int e = -1074; e <= 1023; ++e)
        c.check_around(std::ldexp(1.0, e), 3);
    const double inf = std::numeric_limits<double>::infinity();
    c.check(inf);
    c.check(0.0);
    c.check(std::numeric_limits<double>::quiet_NaN());
    c.check(from_bits(0x7ff0000000000001)); // a signalling NaN pattern
}

} // namespace
