/*
 * Turns the command line's words into the run's checked answers, and such answers back into words.
 * The words are joined into one text that stands in for standard input while the dialogue's
 * readers take the answers from it in order. Problems raised by those readers or by the grid
 * counts leave as Refusal.
 */
#include "run_answers.h"

#include "dialogue/refusals.h"
#include "io/answers.h"
#include "io/errors.h"
#include "table/grid.h"
#include "table/problem.h"
#include "text/numtext.h"

#include <string>

namespace tabfunc::plot {

namespace {

// The answers read from one text of the words, as the dialogue reads
// them; what it refuses comes up as its problems.
RunAnswers read_answers(const std::string &text) {
    tabfunc::set_answers(&text);
    RunAnswers a;
    const Answer begin = read_number(AnswerName::begin);
    const Answer end = read_number(AnswerName::end);
    const Answer step = read_step();
    a.begin = begin.value;
    a.end = end.value;
    a.step = step.value;
    try {
        a.points = grid_size(a.begin, a.end, a.step);
    } catch (const TableProblem &problem) {
        throw Refusal(refusal_text(problem, {&begin.typed, &end.typed, &step.typed}));
    }
    const int choice = read_choice();
    if (choice < 1 || choice > 4) {
        throw Refusal("the menu choice is " + std::to_string(choice) +
                      ": the dialogue answers it with NOOOOO and makes no combined table; "
                      "expected 1, 2, 3 or 4");
    }
    // The range check above must come first: the operation is the menu number itself, so choice 3
    // is written as 3 again by answers_text.
    a.op = static_cast<Operation>(choice);
    const Answer new_step = read_new_step();
    a.new_step = new_step.value;
    try {
        a.new_points = new_grid_size(a.begin, a.end, a.new_step);
    } catch (TableProblem &problem) {
        // The count was given only the number, so the step as typed is added before the message is
        // made.
        problem.typed_step = new_step.typed;
        problem.step_typed = true;
        throw Refusal(refusal_text(problem));
    }
    // Tested last, so a refusal of the choice or the new step is told before an empty grid.
    if (a.points == 0) {
        throw Refusal("the grid from " + shortest_text(a.begin) + " to " + shortest_text(a.end) +
                      " by " + shortest_text(a.step) +
                      " has no points, so the run's tables are empty; expected an end at or "
                      "above the beginning");
    }
    return a;
}

} // namespace

RunAnswers read_run_answers(const std::vector<std::string> &words) {
    std::string text;
    // The blank keeps words apart: "0" and "1" become "0 1 ", not "01".
    for (const std::string &w : words)
        text.append(w).append(" ");
    // Declared after `text` and so destroyed before it: the readers never keep a pointer to a dead
    // string.
    struct Back { // to standard input, however the reading ends
        ~Back() { tabfunc::set_answers(nullptr); }
    } back;
    try {
        return read_answers(text);
    } catch (const AnswerProblem &problem) {
        throw Refusal(refusal_text(problem));
    }
}

std::string answers_text(const RunAnswers &a) {
    return shortest_text(a.begin) + " " + shortest_text(a.end) + " " + shortest_text(a.step) + " " +
           std::to_string(static_cast<int>(a.op)) + " " + shortest_text(a.new_step);
}

} // namespace tabfunc::plot
