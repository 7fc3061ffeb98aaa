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

// Two texts are the same number when they name it exactly, however
// spelled; the sign of zero counts, since the value's text shows it.
TEST(SameDecimal, SpellingsOfOneNumberAndOtherNumbers) {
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
        {"1e", "1", false}, // not wholly a number
        {".", "0", false},
        {"1x", "1", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tabfunc::same_decimal(c.a, c.b), c.same) << c.a << " and " << c.b;
        EXPECT_EQ(tabfunc::same_decimal(c.b, c.a), c.same) << c.b << " and " << c.a;
    }
}

TEST(AnswerIs, QuotesTheTextOnlyWhereItIsAnotherNumber) {
    EXPECT_EQ(tabfunc::answer_is("the step", 0, "0.000"), "the step is 0");
    EXPECT_EQ(tabfunc::answer_is("the step", -0.5, "-0.50"), "the step is -0.5");
    EXPECT_EQ(tabfunc::answer_is("the step", 0, "1e-4950"), "the step, 1e-4950, reads as 0");
    EXPECT_EQ(tabfunc::answer_is("the step", -0.5, ""), "the step is -0.5");
    EXPECT_EQ(tabfunc::as_typed(1e300, "1e300"), "1e+300");
    EXPECT_EQ(tabfunc::as_typed(0, "1e-4950"), "1e-4950 (read as 0)");
}

} // namespace
