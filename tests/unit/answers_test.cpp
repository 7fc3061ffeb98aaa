// Unit tests of the answer reader: what it takes of each number, what it
// leaves for the next answer, and what it refuses.
#include "io/answers.h"
#include "io/message_text.h"
#include "io/textout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

class Answers : public ::testing::Test {
  protected:
    void SetUp() override { tabfunc::console().capture(&console_); }
    void TearDown() override {
        tabfunc::console().flush();
        tabfunc::console().attach(tabfunc::platform::standard_output(), "standard output");
        tabfunc::set_answers(nullptr);
    }
    void answer(const std::string &text) {
        input_ = text;
        tabfunc::set_answers(&input_);
    }

  private:
    std::string console_;
    std::string input_;
};

using tabfunc::AnswerName;
using tabfunc::AnswerProblem;

std::string typed(const tabfunc::Answer &a) {
    return std::string(a.typed.start());
}

// The text is what the extraction took: not the blanks before it, not
// what stops it, which stays for the next answer.
TEST_F(Answers, KeepTheTextTheNumberWasReadFrom) {
    answer(" \n\t-1e-4950\n0.5-2 +.25e+1");
    tabfunc::Answer a = tabfunc::read_number(AnswerName::begin);
    EXPECT_EQ(typed(a), "-1e-4950");
    EXPECT_TRUE(a.value == 0 && std::signbit(a.value));
    a = tabfunc::read_number(AnswerName::end);
    EXPECT_EQ(typed(a), "0.5");
    EXPECT_EQ(a.value, 0.5);
    a = tabfunc::read_number(AnswerName::begin);
    EXPECT_EQ(typed(a), "-2");
    EXPECT_EQ(a.value, -2);
    a = tabfunc::read_new_step();
    EXPECT_EQ(typed(a), "+.25e+1");
    EXPECT_EQ(a.value, 2.5);
}

// A number of any length is read in constant memory: its start and its
// length are kept for a message, which cuts it short and says how long it
// was; its value comes from the digits that decide it.
TEST_F(Answers, AVeryLongNumberIsReadWhole) {
    const std::string digits = "0." + std::string(1000000, '0') + "1";
    answer(digits + " 2");
    tabfunc::Answer a = tabfunc::read_new_step();
    EXPECT_EQ(a.typed.length(), digits.size());
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(typed(tabfunc::read_number(AnswerName::end)), "2");
    EXPECT_EQ(tabfunc::answer_is("the new step", a.value, &a.typed),
              "the new step, 0.000000000000000000000000000000... (1000003 characters), reads as "
              "0");
    answer("1" + std::string(500000, '0') + "e-500000 ");
    EXPECT_EQ(tabfunc::read_number(AnswerName::begin).value, 1);
}

// Unusual answers, read as GCC's standard library reads them whatever the
// library the program is built with: what is taken, the value, and what
// is left for the next answer (read here as a second number).
TEST_F(Answers, UnusualAnswersReadAsTheStandardExtractionReadsThem) {
    struct Row {
        const char *typed;
        const char *taken;   // the text of the first answer
        double value;        // its value, when it is one
        const char *refusal; // or the refusal: "beyond" or "not a number"
        const char *left;    // the text of the next answer, if there is one
    };
    const Row rows[] = {
        {"1e999 1", "1e999", 0, "beyond", ""},
        {"-3e-310 1", "-3e-310", -3e-310, nullptr, "1"},
        {"1e-320 1", "1e-320", 1e-320, nullptr, "1"},
        {"4.9e-324 1", "4.9e-324", 0x1p-1074, nullptr, "1"},
        {"0x1p3", "0", 0, nullptr, ""}, // then "x1p3" is no number
        {"0010.50 1", "0010.50", 10.5, nullptr, "1"},
        {"inf 1", "", 0, "not a number", ""},
        {"-inf 1", "-", 0, "not a number", ""},
        {"nan 1", "", 0, "not a number", ""},
        {"1e 1", "1e", 0, "not a number", ""},
        {"1e+x", "1e+", 0, "not a number", ""},
        {". 1", ".", 0, "not a number", ""},
        {"+.5 1", "+.5", 0.5, nullptr, "1"},
        {"1.5e+2x", "1.5e+2", 150, nullptr, ""},
        {"1..5", "1.", 1, nullptr, ".5"},
        {"2e3e4", "2e3", 2000, nullptr, ""},
        {"1e5.3 1", "1e5", 1e5, nullptr, ".3"}, // the point after an exponent ends it
        {"-.e5", "-.", 0, "not a number", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.typed);
        answer(r.typed);
        try {
            const tabfunc::Answer a = tabfunc::read_number(AnswerName::begin);
            EXPECT_EQ(r.refusal, nullptr) << "read as " << a.value;
            EXPECT_EQ(typed(a), r.taken);
            EXPECT_EQ(a.value, r.value);
            if (*r.left != '\0') {
                EXPECT_EQ(typed(tabfunc::read_number(AnswerName::end)), r.left);
            }
        } catch (const AnswerProblem &problem) {
            ASSERT_NE(r.refusal, nullptr);
            EXPECT_EQ(problem.kind, std::string(r.refusal) == "beyond"
                                        ? AnswerProblem::Kind::beyond_range
                                        : AnswerProblem::Kind::not_a_number);
            EXPECT_EQ(problem.name, AnswerName::begin);
            EXPECT_EQ(typed(problem.answer), r.taken);
        }
    }
    // The new step beyond the range is the largest double, as the stream
    // stores it; a negative one is refused.
    answer("1e999");
    EXPECT_EQ(tabfunc::read_new_step().value, std::numeric_limits<double>::max());
    answer("-1e999");
    EXPECT_THROW(tabfunc::read_new_step(), AnswerProblem);
}

// The menu choice, read as GCC's standard extraction of an int reads it: a
// sign, every digit after it, 0 without digits, the nearest int beyond the
// range; what follows stays for the next answer (read here as a number).
TEST_F(Answers, ChoicesReadAsTheStandardExtractionOfAnIntReadsThem) {
    struct Row {
        const char *typed;
        int value;
        const char *left; // the next answer's text, if there is one
    };
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    const Row rows[] = {
        {"1 0.3", 1, "0.3"},
        {"+4", 4, ""},
        {"-2 5", -2, "5"},
        {"\t\n 007", 7, ""},
        {"1.5", 1, ".5"},
        {"3e2", 3, ""},
        {"2147483647", most, ""},
        {"2147483648 1", most, "1"},
        {"99999999999999999999999", most, ""},
        {"-2147483648", least, ""},
        {"-2147483649", least, ""},
        {"+", 0, ""},
        {"+-1", 0, "-1"},
        {"x", 0, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.typed);
        answer(r.typed);
        EXPECT_EQ(tabfunc::read_choice(), r.value);
        if (*r.left != '\0') {
            EXPECT_EQ(typed(tabfunc::read_number(AnswerName::new_step)), r.left);
        }
    }
    // Nothing is read past the end of the input.
    answer("2");
    EXPECT_EQ(tabfunc::read_choice(), 2);
    EXPECT_THROW(tabfunc::read_new_step(), AnswerProblem);
}

// What ends the input before an answer, and a step that is not positive.
TEST_F(Answers, MissingAnswersAndStepsThatAreNotPositive) {
    const auto kind = [](auto read) {
        try {
            read();
        } catch (const AnswerProblem &problem) {
            return problem.kind;
        }
        return AnswerProblem::Kind::unreadable; // not refused: no kind of this test's
    };
    answer("  \n");
    EXPECT_EQ(kind([] { tabfunc::read_number(AnswerName::end); }), AnswerProblem::Kind::missing);
    answer("");
    EXPECT_EQ(kind([] { tabfunc::read_choice(); }), AnswerProblem::Kind::missing);
    for (const char *step : {"0", "-0.5", "-0"}) {
        answer(step);
        EXPECT_EQ(kind([] { tabfunc::read_step(); }), AnswerProblem::Kind::not_positive) << step;
    }
    answer("x");
    EXPECT_EQ(tabfunc::read_choice(), 0);
}

} // namespace
