// The number text, row by row. Each expected text follows from the %g rule
// at precision 6: round to six significant digits (an exact tie to the
// even digit), take the decimal exponent X of the rounded value, use
// exponent notation when X < -4 or X >= 6 and fixed notation otherwise,
// drop trailing zeros after the point and then a bare point; exponents
// get at least three digits.
#include "text/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using tabfunc::number_text_max;

struct NumberRow {
    double value;
    const char *text;
    const char *why;
};

std::string fast_text(double v) {
    char buf[number_text_max];
    return std::string(buf, tabfunc::write_number(buf, v));
}

std::string reference_text(double v) {
    char buf[number_text_max];
    return std::string(buf, tabfunc::write_number_reference(buf, v));
}

TEST(NumberText, RowsFromThePercentGRule) {
    volatile double zero = 0.0; // keeps 0/0 a run-time division
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<NumberRow> rows = {
        {0.479425538604203, "0.479426", "sin 0.5: fixed, X = -1, six digits after the point"},
        {1.8414709848078965, "1.84147", "sin 1 + 1: X = 0"},
        {-0.5, "-0.5", "negative, trailing zeros dropped"},
        {100.0, "100", "trailing zeros and the bare point dropped"},
        {1.0 / 3.0, "0.333333", "rounded down at the sixth digit"},
        {2.0 / 3.0, "0.666667", "rounded up at the sixth digit"},
        {100000.0, "100000", "X = 5: the largest exponent in fixed notation"},
        {123456.0, "123456", "X = 5 with all six digits"},
        {1000000.0, "1e+006", "X = 6: exponent notation with three exponent digits"},
        {1234567.0, "1.23457e+006", "seven digits rounded into exponent notation"},
        {123456789.0, "1.23457e+008", "nine digits"},
        {9007199254740992.0, "9.0072e+015", "2^53: trailing zero dropped before the exponent"},
        {2.5e10, "2.5e+010", "exponent notation with one digit after the point"},
        {0.0001, "0.0001", "X = -4: the smallest exponent in fixed notation"},
        {0.000123456, "0.000123456", "X = -4 with six digits: nine after the point"},
        {1e-5, "1e-005", "X = -5: exponent notation"},
        {9e-5, "9e-005", "below 0.0001"},
        {-1e-5, "-1e-005", "negative in exponent notation"},
        {1.5e-7, "1.5e-007", "negative exponent with a fraction"},
        {5.551115123125783e-17, "5.55112e-017", "abscissa 10 from -1 by 0.1"},
        {std::pow(5.551115123125783e-17, 3.0), "1.71057e-049", "its cube"},
        {1.71057e-49, "1.71057e-049", "two-digit exponent widened"},
        {1e100, "1e+100", "three-digit exponent kept as it is"},
        {1e-100, "1e-100", "three-digit negative exponent"},
        {-1.5e300, "-1.5e+300", "large negative"},

        // Rounding carries: the six digits reach 1000000 and X goes up.
        {999999.4, "999999", "below the tie: no carry"},
        {999999.5, "1e+006", "exact tie, 999999 is odd: up, carry into exponent notation"},
        {999998.5, "999998", "exact tie, 999998 is even: stays"},
        {99999.951, "100000", "carry from X = 4 to X = 5, still fixed"},
        {99999.949, "99999.9", "just below that carry"},
        {9.9999951, "10", "carry from X = 0 to X = 1"},
        {9.9999949, "9.99999", "just below that carry"},
        {0.000099999951, "0.0001", "carry from exponent notation into fixed notation"},
        {0.000099999949, "9.99999e-005", "just below: stays in exponent notation"},
        {9.9999951e-6, "1e-005", "carry within exponent notation"},

        // Exact ties (the value is exactly halfway between two six-digit
        // texts): half to even, as printf and to_chars round.
        {123456.5, "123456", "tie at X = 5, even digit kept"},
        {123457.5, "123458", "tie at X = 5, odd digit rounded up"},
        {12345.25, "12345.2", "tie at X = 4, even"},
        {12345.75, "12345.8", "tie at X = 4, odd"},
        {1.015625, "1.01562", "tie at X = 0 (65/64), even"},
        {1.234375, "1.23438", "tie at X = 0, odd"},
        {0.1015625, "0.101562", "tie at X = -1 (13/128), even"},
        {1234565.0, "1.23456e+006", "tie in exponent notation, even"},
        {1234575.0, "1.23458e+006", "tie in exponent notation, odd"},

        // Extremes and special values.
        {std::numeric_limits<double>::max(), "1.79769e+308", "the largest double"},
        {-std::numeric_limits<double>::max(), "-1.79769e+308", "the most negative double"},
        {std::numeric_limits<double>::min(), "2.22507e-308", "the smallest normal double"},
        {std::numeric_limits<double>::denorm_min(), "4.94066e-324", "the smallest subnormal"},
        {0x1p67, "1.47574e+020", "2^67"},
        {0x1p-73, "1.05879e-022", "2^-73"},
        {0.0, "0", "zero"},
        {-0.0, "-0", "negative zero keeps its sign"},
        {inf, "inf", "infinity"},
        {-inf, "-inf", "negative infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "nan", "NaN"},
        {std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0), "nan",
         "NaN with its sign bit set: still no sign"},
        {zero / zero, "nan", "0/0 at run time (sets the sign bit on x86)"},
    };
    for (const NumberRow &row : rows) {
        SCOPED_TRACE(std::string(row.why) + " (" + row.text + ")");
        EXPECT_EQ(fast_text(row.value), row.text);
        EXPECT_EQ(reference_text(row.value), row.text);
    }
}

} // namespace
