// The reader of decimal numbers (src/text/decimal.cpp): which texts are
// numbers, the double each reads as (held to the C library's strtod, which
// rounds correctly on glibc), spellings of one number, and texts of any
// length in constant memory with the rounding of a tie decided by digits
// far beyond those kept.
#include "text/decimal.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using testing_support::bits;

using tabfunc::Decimal;

Decimal read(const std::string &text, bool *whole = nullptr) {
    Decimal d;
    const bool all = d.read(text);
    if (whole != nullptr)
        *whole = all;
    return d;
}

// Each text as the dialogue reads an answer: whether all of it is a
// number, and its value against strtod's. Around the fast path's window
// (at most 15 digits, powers of ten up to 10^22 either way) the values
// must stay right on both sides.
TEST(Decimal, ValuesAgainstACorrectlyRoundedConversion) {
    struct Row {
        const char *text;
        bool number;
    };
    const Row rows[] = {
        {"0", true},
        {"-0", true},
        {"+0.000", true},
        {"1", true},
        {"0.5", true},
        {"-2e3", true},
        {"+.25e+1", true},
        {"5.", true},
        {"0.1", true},
        {"0.3", true},
        {"1e22", true},
        {"1e23", true},
        {"1e-22", true},
        {"1e-23", true},
        {"9.99999e+22", true},
        {"1.23457e-23", true},
        {"123456789012345e-22", true},
        {"123456789012345e-23", true},
        {"1234567890123456e-22", true},
        // Sixteen digits are past the fast path: beyond 2^53 the digits are
        // no exact double, and rounding them first would miss by an ulp.
        {"9513282814504773e8", true},
        {"9556474435415693e-21", true},
        {"9948187476389095e2", true},
        // Exponents of many digits, leading zeros and all.
        {"1e0000000000000000000000000000000000000000005", true},
        {"5e-000000000000000000000000000000000000000000001", true},
        {"1e99999999999999999999999999", true},
        {"1e-99999999999999999999999999", true},
        {"4.35122e+022", true},
        {"8.9093", true},
        {"-0.0885668", true},
        {"1e308", true},
        {"1.7976931348623157e308", true},
        {"1.7976931348623159e308", true}, // beyond: infinity
        {"1e999", true},
        {"-1e999", true},
        {"4.9e-324", true},
        {"2.4703282292062327e-324", true}, // below half the smallest: zero
        {"2.4703282292062328e-324", true}, // above it: the smallest
        {"1e-400", true},
        {"0e999999999999999999999", true},
        {"1e", false},
        {"1e+", false},
        {".", false},
        {"-.e5", false},
        {"", false},
        {"1.5x", false}, // trailing text: not wholly a number
        {"1x", false},
        {"0x1p3", false},
        {"inf", false},
        {"nan", false},
        {"1..5", false},
        {"2e3e4", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        bool whole = false;
        const Decimal d = read(r.text, &whole);
        EXPECT_EQ(whole, r.number);
        if (r.number) {
            EXPECT_EQ(bits(d.value()), bits(std::strtod(r.text, nullptr)));
        }
    }
}

// In the fast path the digits and the power of ten are exact doubles and
// one operation rounds them. Worked out in the x87's wider format and then
// rounded to double, these three round twice and land one ulp off: the
// first two divide, the third multiplies.
TEST(Decimal, FastPathRoundsOnceWhereTwoRoundingsDiffer) {
    const struct {
        const char *text;
        double value;
    } rows[] = {
        {"15332616.4033605", 0x1.d3ea10ce85447p+23},
        {"9657.05875545248", 0x1.2dc87854c756fp+13},
        {"187719737433633e8", 0x1.fcd0bbf2b468bp+73},
    };
    for (const auto &r : rows)
        EXPECT_EQ(bits(read(r.text).value()), bits(r.value)) << r.text;
}

// Two texts are the same number when they name it exactly, however
// spelled; the sign of zero counts, since the value's text shows it.
TEST(Decimal, SpellingsOfOneNumberAndOtherNumbers) {
    struct Case {
        const char *a, *b;
        bool same;
    };
    const Case cases[] = {
        {"0", "0", true},
        {"0.000", "0", true},
        {"+0", "0", true},
        {"0e999999999999999999999", "0", true}, // zero whatever the exponent
        {"-0", "0", false},
        {"-0.0e5", "-0", true},
        {"1e-4950", "0", false},
        {"0.50", "0.5", true},
        {".5", "0.5", true},
        {"5.", "5", true},
        {"5e-1", "0.5", true},
        {"0.05", "5e-2", true},
        {"050", "5e+1", true},
        {"100", "1e2", true},
        {"1E+300", "1e+300", true},
        {"123.456", "1.23456e2", true},
        {"1.00000000000000000001e-10", "1e-10", false},
        {"0.30000000000000001", "0.3", false},
        {"1e309", "1.7976931348623157e+308", false},
        {"12", "21", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(read(c.a).same_number(read(c.b)), c.same) << c.a << " and " << c.b;
        EXPECT_EQ(read(c.b).same_number(read(c.a)), c.same) << c.b << " and " << c.a;
    }
}

// The point between 1 and the next double, 1 + 2^-53, written out exactly
// (54 digits), then with digits far beyond the 800 kept: a nonzero digit
// there decides the tie upward, a run of nines just below it downward, and
// the exact midpoint goes to the even 1.
TEST(Decimal, TiesDecidedByDigitsBeyondThoseKept) {
    const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
    const double one = 1, above = std::nextafter(1.0, 2.0);
    EXPECT_EQ(read(midpoint).value(), one);
    EXPECT_EQ(read(midpoint + std::string(5000, '0') + "1").value(), above);
    EXPECT_EQ(read(midpoint + std::string(5000, '0')).value(), one);
    std::string below = midpoint;
    below.back() = '4';
    EXPECT_EQ(read(below + std::string(5000, '9')).value(), one);
    // Far past the point, the digits before it still count.
    EXPECT_EQ(read(std::string(3000, '9') + "e-3000").value(), 1.0);
}

// Exactly as many significant digits as are kept, and one more: the one
// more is kept only as the mark that a nonzero digit came.
TEST(Decimal, DigitsUpToTheKeptLimit) {
    const int kept = Decimal::kept_digits;
    const std::string all = "1" + std::string(kept - 2, '0') + "3";
    EXPECT_EQ(read(all).digits(), all);
    EXPECT_EQ(read(all + "7").digits(), all + "1");
    EXPECT_EQ(read(all + "0").digits(), all);
    EXPECT_EQ(read(all + "0").exponent(), kept + 1);
    EXPECT_TRUE(read(all + "7").same_number(read(all + "4")));
    EXPECT_FALSE(read(all + "7").same_number(read(all)));
}

// A number of ten million digits, taken a character at a time as from the
// input: its value, its digits cut to those kept (the memory is the
// reader's own, whatever the length), its text's start and its length.
TEST(Decimal, TenMillionDigitsInConstantMemory) {
    Decimal d;
    ASSERT_TRUE(d.take('0'));
    ASSERT_TRUE(d.take('.'));
    for (int i = 0; i < 10'000'000; ++i)
        ASSERT_TRUE(d.take(i % 7 == 0 ? '3' : '0'));
    EXPECT_TRUE(d.is_number());
    EXPECT_EQ(d.length(), 10'000'002u);
    EXPECT_EQ(d.digits().size(), static_cast<std::size_t>(Decimal::kept_digits) + 1);
    EXPECT_EQ(d.start().substr(0, 10), "0.30000003");
    // Against the same digits cut to 100, which no midpoint lies so near.
    std::string first = "0.";
    for (int i = 0; i < 100; ++i)
        first += i % 7 == 0 ? '3' : '0';
    EXPECT_EQ(d.value(), std::strtod(first.c_str(), nullptr));
    // Digits before the point move the exponent past any int's range.
    Decimal big;
    for (int i = 0; i < 3'000'000; ++i)
        big.take('1');
    EXPECT_EQ(big.exponent(), 3'000'000);
    EXPECT_TRUE(std::isinf(big.value()));
}

} // namespace
