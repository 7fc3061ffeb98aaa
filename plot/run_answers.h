// The five answers of the run that tabfunc-plot draws, read from its
// command line as the dialogue reads them from its standard input, with the
// point counts of the run's two grids, counted once.
#pragma once

#include "table/numerics.h"

#include <string>
#include <vector>

namespace tabfunc::plot {

struct RunAnswers {
    double begin = 0;
    double end = 0;
    double step = 0;
    Operation op = Operation::sum;
    double new_step = 0;
    int points = 0;     // of the grid from begin by step up to end
    int new_points = 0; // of the new grid from begin by new_step
};

// The answers in `words`, in the dialogue's order, read and refused
// (AnswerProblem, TableProblem) where and as the dialogue refuses them; a
// menu choice outside 1 to 4, for which the dialogue makes no combined
// table, and a grid without points are refused too (PlotProblem).
RunAnswers read_run_answers(const std::vector<std::string> &words);

// The answers as words, as the dialogue could be given them: "0 1 0.5 1 0.3".
std::string answers_text(const RunAnswers &answers);

} // namespace tabfunc::plot
