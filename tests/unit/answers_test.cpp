// Unit tests of the answer reader: the text it keeps of each number, and
// when a message quotes that text rather than the value read from it.
#include "io/answers.h"
#include "io/errors.h"
#include "io/message_text.h"
#include "io/textout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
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

// Unusual answers, read as GCC's standard library reads them whatever the
// library the program is built with: what is taken, the value, and what
// is left for the next answer (read here as a second number).
TEST_F(Answers, UnusualAnswersReadAsTheStandardExtractionReadsThem) {
    struct Row {
        const char *typed;
        const char *taken;   // the text of the first answer
        double value;        // its value, when it is one
        const char *refusal; // or the refusal's start
        const char *left;    // the text of the next answer, if there is one
    };
    const Row rows[] = {
        {"1e999 1", "1e999", 0, "a is beyond the range of double", ""},
        {"-3e-310 1", "-3e-310", -3e-310, nullptr, "1"},
        {"1e-320 1", "1e-320", 1e-320, nullptr, "1"},
        {"4.9e-324 1", "4.9e-324", 0x1p-1074, nullptr, "1"},
        {"0x1p3", "0", 0, nullptr, ""}, // then "x1p3" is no number
        {"0010.50 1", "0010.50", 10.5, nullptr, "1"},
        {"inf 1", "", 0, "a is not a number", ""},
        {"-inf 1", "-", 0, "a is not a number", ""},
        {"nan 1", "", 0, "a is not a number", ""},
        {"1e 1", "1e", 0, "a is not a number", ""},
        {"1e+x", "1e+", 0, "a is not a number", ""},
        {". 1", ".", 0, "a is not a number", ""},
        {"+.5 1", "+.5", 0.5, nullptr, "1"},
        {"1.5e+2x", "1.5e+2", 150, nullptr, ""},
        {"1..5", "1.", 1, nullptr, ".5"},
        {"2e3e4", "2e3", 2000, nullptr, ""},
        {"-.e5", "-.", 0, "a is not a number", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.typed);
        answer(r.typed);
        try {
            const tabfunc::Answer a = tabfunc::read_number("a");
            EXPECT_EQ(r.refusal, nullptr) << "read as " << a.value;
            EXPECT_EQ(a.text, r.taken);
            EXPECT_EQ(a.value, r.value);
            if (*r.left != '\0') {
                EXPECT_EQ(tabfunc::read_number("b").text, r.left);
            }
        } catch (const tabfunc::Refusal &refusal) {
            ASSERT_NE(r.refusal, nullptr) << refusal.what();
            EXPECT_EQ(std::string(refusal.what()).substr(0, std::strlen(r.refusal)), r.refusal);
        }
    }
    // The new step beyond the range is the largest double, as the stream
    // stores it; a negative one is refused.
    answer("1e999");
    EXPECT_EQ(tabfunc::read_new_step().value, std::numeric_limits<double>::max());
    answer("-1e999");
    EXPECT_THROW(tabfunc::read_new_step(), tabfunc::Refusal);
}

} // namespace
