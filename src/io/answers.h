// Reading the user's answers, number by number, as GCC's standard
// extraction of a double reads them, whatever the C++ library: an answer of
// any length in constant memory. An answer the dialogue cannot go on with
// is reported as an AnswerProblem, which the program above words
// (dialogue/refusals.h).
#pragma once

#include "text/decimal.h"

#include <exception>
#include <string>

namespace tabfunc {

// Where answers come from: standard input, or a text given instead, which
// the caller keeps until the answers are read (nullptr goes back to
// standard input).
void set_answers(const std::string *text);

// The answers of the dialogue, in its order.
enum class AnswerName { begin, end, step, choice, new_step };

// A number answered: its value, and the number as it was typed, so that a
// message can say what was typed.
struct Answer {
    double value = 0;
    Decimal typed;
};

// An answer that is refused: which, why, and what was typed.
class AnswerProblem : public std::exception {
  public:
    enum class Kind {
        missing,      // the input ended before it
        not_a_number, // no digits where a number was expected
        beyond_range, // beyond the double range (the new step: and negative)
        not_positive, // a step of zero or below
        unreadable,   // standard input could not be read: `error`
    };
    AnswerProblem(AnswerName n, Kind k, const Answer &a = {}, int e = 0)
        : name(n), kind(k), answer(a), error(e) {}
    const char *what() const noexcept override { return "an answer the dialogue cannot use"; }

    AnswerName name;
    Kind kind;
    Answer answer;
    int error; // the errno value of `unreadable`
};

// Reads a double that must be a usable number (the beginning or the end):
// input that has ended, an answer without digits and one beyond the double
// range are refused.
Answer read_number(AnswerName name);

// Reads the step of the grid, which must also be positive.
Answer read_step();

// Reads the new step: as `read_number`, except that a positive value beyond
// the double range is taken as the largest double, as the stream stores it;
// a negative one is refused. Whether it is positive is the grid's to say.
Answer read_new_step();

// Reads the menu choice. Only input that has ended is refused; an answer
// without digits is 0, and one beyond the int range the nearest int, as the
// stream stores them.
int read_choice();

// Every read above refuses standard input that cannot be read (unreadable)
// rather than taking the failure for the end of the input.

// The dialogue's questions, in the order it asks them, each with the words
// that ask it (written just before its answer is read; what the program
// writes between them is the dialogue's own): the one table of them, for
// the dialogue and for tabfunc-plot, which reads a run's answers in this
// order and as the dialogue reads them.
struct Question {
    AnswerName name;
    const char *prompt;
};
inline constexpr Question questions[] = {
    {AnswerName::begin, " enter the beginning of the  function "},
    {AnswerName::end, "\n enter the end of the  function "},
    {AnswerName::step, "\n enter the step of the 1st function "},
    {AnswerName::choice, " \n \n choose 1 - sum , 2 - subtract, 3 - division, 4 - multiply \n"},
    {AnswerName::new_step, "enter new step"},
};

static_assert(
    [] {
        for (int i = 0; i < 5; ++i)
            if (static_cast<int>(questions[i].name) != i)
                return false;
        return true;
    }(),
    "questions are in the order of AnswerName");

// Reads the answer to question `name` with its reader above (the menu
// choice's value the int it is), after writing its prompt on the console
// when `prompted`.
Answer ask(AnswerName name, bool prompted = true);

} // namespace tabfunc
