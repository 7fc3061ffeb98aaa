// Unit tests of the answer reader: the text it keeps of each number, and
// when a message quotes that text rather than the value read from it.
#include "io/answers.h"
#include "io/errors.h"
#include "io/message_text.h"
#include "io/textout.h"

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

} // namespace
