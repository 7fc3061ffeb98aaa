// Unit tests of the answer reader: the text it keeps of each number, and
// when a message quotes that text rather than the value read from it.
#include "answers.h"
#include "errors.h"
#include "textout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

class Answers : public ::testing::Test {
  protected:
    void SetUp() override { tabfunc::console().capture(&console_); }
    void TearDown() override {
        tabfunc::console().flush();
        tabfunc::console().attach(1, "standard output");
        tabfunc::set_answers(nullptr);
    }
    void answer(const std::string &text) {
        input_.clear();
        input_.str(text);
        tabfunc::set_answers(&input_);
    }

  private:
    std::string console_;
    std::istringstream input_;
};

// The text is what the extraction took: not the blanks before it, not
// what stops it, which stays for the next answer.
TEST_F(Answers, KeepTheTextTheNumberWasReadFrom) {
    answer(" \n\t-1e-4950\n0.5-2 +.25e+1");
    tabfunc::Answer a = tabfunc::read_number("a");
    EXPECT_EQ(a.text, "-1e-4950");
    EXPECT_TRUE(a.value == 0 && std::signbit(a.value));
    a = tabfunc::read_number("b");
    EXPECT_EQ(a.text, "0.5");
    EXPECT_EQ(a.value, 0.5);
    a = tabfunc::read_number("c");
    EXPECT_EQ(a.text, "-2");
    EXPECT_EQ(a.value, -2);
    a = tabfunc::read_new_step();
    EXPECT_EQ(a.text, "+.25e+1");
    EXPECT_EQ(a.value, 2.5);
}

TEST_F(Answers, KeepTheWholeTextOfAVeryLongNumber) {
    const std::string digits = "0." + std::string(10000, '0') + "1";
    answer(digits + " 2");
    tabfunc::Answer a = tabfunc::read_new_step();
    EXPECT_EQ(a.text, digits);
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(tabfunc::read_number("next").text, "2");
    // The message cuts it short and says how long it was.
    EXPECT_EQ(tabfunc::answer_is("the new step", a.value, a.text),
              "the new step, 0.000000000000000000000000000000... (10003 characters), reads as 0");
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
