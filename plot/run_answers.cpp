#include "run_answers.h"

#include "io/answers.h"
#include "io/errors.h"
#include "table/grid.h"
#include "text/numtext.h"

#include <sstream>

namespace tabfunc::plot {

RunAnswers read_run_answers(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &w : words)
        text.append(w).append(" ");
    std::istringstream in(text);
    tabfunc::set_answers(&in);
    RunAnswers a;
    const tabfunc::Answer begin = tabfunc::read_number("the beginning of the function");
    const tabfunc::Answer end = tabfunc::read_number("the end of the function");
    const tabfunc::Answer step = tabfunc::read_step();
    a.begin = begin.value;
    a.end = end.value;
    a.step = step.value;
    a.points = tabfunc::grid_size(a.begin, a.end, a.step, {begin.text, end.text, step.text});
    const int choice = tabfunc::read_choice();
    if (choice < 1 || choice > 4) {
        throw Refusal("the menu choice is " + std::to_string(choice) +
                      ": the dialogue answers it with NOOOOO and makes no combined table; "
                      "expected 1, 2, 3 or 4");
    }
    a.op = static_cast<Operation>(choice);
    const tabfunc::Answer new_step = tabfunc::read_new_step();
    a.new_step = new_step.value;
    a.new_points = tabfunc::new_grid_size(a.begin, a.end, a.new_step, {.step = new_step.text});
    tabfunc::set_answers(nullptr);
    if (a.points == 0) {
        throw Refusal("the grid from " + shortest_text(a.begin) + " to " + shortest_text(a.end) +
                      " by " + shortest_text(a.step) +
                      " has no points, so the run's tables are empty; expected an end at or "
                      "above the beginning");
    }
    return a;
}

std::string answers_text(const RunAnswers &a) {
    return shortest_text(a.begin) + " " + shortest_text(a.end) + " " + shortest_text(a.step) + " " +
           std::to_string(static_cast<int>(a.op)) + " " + shortest_text(a.new_step);
}

} // namespace tabfunc::plot
