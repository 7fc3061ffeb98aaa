#include "run_answers.h"

#include "dialogue/dialogue.h"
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
    // The questions' readers, in their order, without their prompts.
    const Answer begin = ask(AnswerName::begin, false);
    const Answer end = ask(AnswerName::end, false);
    const Answer step = ask(AnswerName::step, false);
    a.begin = begin.value;
    a.end = end.value;
    a.step = step.value;
    try {
        a.points = grid_size(a.begin, a.end, a.step);
    } catch (const TableProblem &table) {
        PlotProblem problem(PlotProblem::Kind::grid);
        problem.grid = table;
        problem.typed[0] = begin.typed;
        problem.typed[1] = end.typed;
        problem.typed[2] = step.typed;
        throw problem;
    }
    const int choice = static_cast<int>(ask(AnswerName::choice, false).value);
    if (!picks_an_operation(choice)) {
        PlotProblem problem(PlotProblem::Kind::menu_choice);
        problem.count = choice;
        throw problem;
    }
    a.op = static_cast<Operation>(choice);
    const Answer new_step = ask(AnswerName::new_step, false);
    a.new_step = new_step.value;
    try {
        a.new_points = new_grid_size(a.begin, a.end, a.new_step);
    } catch (TableProblem &problem) {
        problem.typed_step = new_step.typed;
        problem.step_typed = true;
        throw;
    }
    if (a.points == 0) {
        PlotProblem problem(PlotProblem::Kind::empty_grid);
        problem.begin = a.begin;
        problem.end = a.end;
        problem.step = a.step;
        throw problem;
    }
    return a;
}

} // namespace

RunAnswers read_run_answers(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &w : words)
        text.append(w).append(" ");
    struct Back { // to standard input, however the reading ends
        ~Back() { tabfunc::set_answers(nullptr); }
    } back;
    return read_answers(text);
}

std::string answers_text(const RunAnswers &a) {
    return shortest_text(a.begin) + " " + shortest_text(a.end) + " " + shortest_text(a.step) + " " +
           std::to_string(static_cast<int>(a.op)) + " " + shortest_text(a.new_step);
}

} // namespace tabfunc::plot
