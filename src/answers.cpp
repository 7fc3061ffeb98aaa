#include "answers.h"

#include "errors.h"
#include "textout.h"

#include <iostream>
#include <limits>
#include <string>

namespace tabfunc {

namespace {

std::istream *source = &std::cin;

enum class Got { number, missing, no_digits, out_of_range };

// Everything written so far reaches the console before the program waits;
// input ending is told apart from an answer without digits by looking for
// a token first. True when there is one to read.
bool answer_ahead() {
    console().flush();
    std::istream &in = answers();
    in >> std::ws;
    return in.good(); // false: ended (or could not be read at all)
}

Got extract(double &value) {
    if (!answer_ahead())
        return Got::missing;
    std::istream &in = answers();
    in >> value;
    if (!in.fail())
        return Got::number;
    // The stream stores the largest double of the sign for a number beyond
    // the range, and 0 when there were no digits.
    if (value == std::numeric_limits<double>::max() || value == -std::numeric_limits<double>::max())
        return Got::out_of_range;
    return Got::no_digits;
}

[[noreturn]] void refuse(std::string_view what, std::string_view problem,
                         std::string_view expected) {
    std::string text(what);
    text.append(problem).append("; expected ").append(expected);
    throw Refusal(text);
}

} // namespace

std::istream &answers() {
    return *source;
}

void set_answers(std::istream *in) {
    source = in != nullptr ? in : &std::cin;
}

double read_number(std::string_view what) {
    double value = 0;
    switch (extract(value)) {
    case Got::number:
        return value;
    case Got::missing:
        refuse(what, " is missing: the input ended", "a number");
    case Got::no_digits:
        refuse(what, " is not a number", "a decimal number such as 0.5 or -2e3");
    case Got::out_of_range:
        refuse(what, " is beyond the range of double", "a number of magnitude below 1.8e308");
    }
    return value;
}

double read_new_step() {
    double value = 0;
    switch (extract(value)) {
    case Got::number:
    case Got::out_of_range:
        answers().clear();
        return value;
    case Got::missing:
        refuse("the new step", " is missing: the input ended", "a positive number");
    case Got::no_digits:
        refuse("the new step", " is not a number", "a positive number such as 0.25");
    }
    return value;
}

int read_choice() {
    if (!answer_ahead())
        throw Refusal("the menu choice is missing: the input ended; expected 1, 2, 3 or 4");
    std::istream &in = answers();
    int choice = 0;
    in >> choice;
    if (in.fail()) {
        // The stored 0 or nearest int is the answer; the rest of the line is
        // still there for the next question.
        in.clear();
    }
    return choice;
}

} // namespace tabfunc
