// The words of messages: how an outside text is quoted, how a number is
// named beside the text it was typed as, and a count of points.
#include "io/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every message stays one readable line: control characters escaped, a
// long text cut after 32 of its bytes once it is longer than 40.
TEST(Quoted, EscapesControlCharactersAndCutsLongTexts) {
    const std::string forty(40, '7');
    const std::string forty_one(41, '7');
    struct Row {
        std::string text;
        std::string shown;
    };
    const Row rows[] = {
        {"", ""},
        {"0.5", "0.5"},
        {"run.png", "run.png"},
        {"a\nb", "a\\x0ab"},
        {"tab\there", "tab\\x09here"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"del\x7f", "del\\x7f"},
        {"esc\x1b[2J", "esc\\x1b[2J"},
        {"x\xc2\xb3", "x\xc2\xb3"}, // UTF-8 stays as it is
        {forty, forty},
        {forty_one, std::string(32, '7') + "... (41 characters)"},
        {"\n" + std::string(40, 'a'), "\\x0a" + std::string(31, 'a') + "... (41 characters)"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(tabfunc::quoted(row.text), row.shown) << row.shown;
}

TEST(PointsText, OnePointAndOthers) {
    EXPECT_EQ(tabfunc::points_text(0), "0 points");
    EXPECT_EQ(tabfunc::points_text(1), "1 point");
    EXPECT_EQ(tabfunc::points_text(2), "2 points");
    EXPECT_EQ(tabfunc::points_text(2147483647), "2147483647 points");
}

tabfunc::Decimal typed(const char *text) {
    tabfunc::Decimal d;
    d.read(text);
    return d;
}

// The text typed is quoted only where it is another number than the
// value's shortest text.
TEST(AnswerIs, QuotesTheTextOnlyWhereItIsAnotherNumber) {
    const auto is = [](double value, const char *text) {
        const tabfunc::Decimal d = typed(text);
        return tabfunc::answer_is("the step", value, &d);
    };
    EXPECT_EQ(is(0, "0.000"), "the step is 0");
    EXPECT_EQ(is(-0.5, "-0.50"), "the step is -0.5");
    EXPECT_EQ(is(0, "1e-4950"), "the step, 1e-4950, reads as 0");
    EXPECT_EQ(is(-0.0, "-1e-4950"), "the step, -1e-4950, reads as -0");
    EXPECT_EQ(tabfunc::answer_is("the step", -0.5, nullptr), "the step is -0.5");
    const tabfunc::Decimal big = typed("1e300"), tiny = typed("1e-4950");
    EXPECT_EQ(tabfunc::as_typed(1e300, &big), "1e+300");
    EXPECT_EQ(tabfunc::as_typed(0, &tiny), "1e-4950 (read as 0)");
    EXPECT_EQ(tabfunc::as_typed(0.1, nullptr), "0.1");
}

TEST(BytesText, ThreeDigitsAndADecimalUnit) {
    const struct {
        std::uint64_t n;
        const char *text;
    } rows[] = {
        {0, "0 bytes"},          {1, "1 byte"},      {999, "999 bytes"}, {1000, "1 kB"},
        {4096, "4.1 kB"},        {999499, "999 kB"}, {999500, "1 MB"},   {30123456789, "30.1 GB"},
        {UINT64_MAX, "18.4 EB"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(tabfunc::bytes_text(r.n), r.text) << r.n;
}

} // namespace
