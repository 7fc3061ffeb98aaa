// The stand-ins for std::to_chars on double: rows worked out by hand, and,
// where the library has its own, the two held together on doubles from
// every binade, every power of two (where a double's neighbours lie at
// unequal distances and the nearest short text may not read back) and
// the six-digit carries.
#include "compat/std_compat.h"
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string shortest(double v) {
    char text[64];
    return std::string(text, tabfunc::compat_detail::shortest(text, v));
}

// The same with the program's own decimal reader, as the number text uses
// the stand-in.
std::string shortest_read_by_decimal(double v) {
    char text[64];
    const auto read = [](const char *t) {
        tabfunc::Decimal d;
        d.read(t);
        return d.value();
    };
    return std::string(text, tabfunc::compat_detail::shortest(text, v, read));
}

std::string general(double v) {
    char text[64];
    return std::string(text, tabfunc::compat_detail::general(text, text + sizeof text, v, 6));
}

TEST(StdCompat, ShortestRows) {
    const struct {
        double value;
        const char *text;
    } rows[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.3, "0.3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {100, "100"},
        {123456, "123456"},
        {1e6, "1e+06"},       // "1000000" is longer
        {1234567, "1234567"}, // as long as "1.234567e+06"
        {1e-3, "0.001"},      // a tie of five characters each: fixed
        {1e-4, "1e-04"},      // "0.0001" is longer
        {1e22, "1e+22"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {0x1p-1022, "2.2250738585072014e-308"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(shortest(r.value), r.text) << r.text;
}

TEST(StdCompat, GeneralRows) {
    const struct {
        double value;
        const char *text;
    } rows[] = {
        {0.0, "0"},      {-0.0, "-0"},        {0.125, "0.125"},
        {1e6, "1e+06"},  {999999.5, "1e+06"}, {123456.5, "123456"}, // half to even
        {1e-5, "1e-05"}, {0.0001, "0.0001"},  {1e300, "1e+300"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(general(r.value), r.text) << r.text;
}

#if TABFUNC_HAVE_TO_CHARS_DOUBLE
std::string library_shortest(double v) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string library_general(double v) {
    char text[64];
    return std::string(
        text, std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr);
}

TEST(StdCompat, StandInsWriteWhatTheLibraryWrites) {
#ifdef _WIN32
    GTEST_SKIP() << "the stand-ins serve C++ libraries without to_chars (emscripten's) and trust "
                    "the C library's printf and strtod to round correctly, which MinGW-w64's do "
                    "not for some tiny powers of two; this build uses the library's to_chars";
#endif
    int differences = 0;
    auto check = [&](double v) {
        if (shortest(v) != library_shortest(v) ||
            shortest_read_by_decimal(v) != library_shortest(v) ||
            general(v) != library_general(v)) {
            if (++differences <= 10)
                ADD_FAILURE() << library_shortest(v) << ": shortest " << shortest(v) << ", general "
                              << general(v) << " against " << library_general(v);
        }
    };
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        check(p);
        check(std::nextafter(p, 0.0));
        check(std::nextafter(p, 2 * p));
    }
    std::mt19937_64 rng(20261225);
    for (int i = 0; i < 40000; ++i) {
        std::uint64_t b = rng() & 0x7FFFFFFFFFFFFFFF;
        if ((b >> 52) == 0x7FF)
            continue;
        double v;
        std::memcpy(&v, &b, sizeof v);
        check(v);
        check(-v);
    }
    // Numbers of a few digits, as the tables and answers hold them.
    for (int i = 0; i < 40000; ++i)
        check(static_cast<double>(rng() % 2000001) /
              std::pow(10.0, static_cast<double>(rng() % 12)));
    // Values whose 17 digits end in a 5 and zeros, where the shorter texts
    // cannot be rounded from those digits (a tie in them is not one in the
    // value): dyadic fractions, and the abscissae of a fine grid.
    for (int i = 1; i < 4096; i += 2)
        check(std::ldexp(static_cast<double>(i), -static_cast<int>(rng() % 40)));
    for (int i = 0; i < 20000; ++i)
        check(i * 1e-6);
}
#endif

} // namespace
