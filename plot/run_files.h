// Reading the files a run of the dialogue leaves in the working directory,
// and checking that they are the files of the given answers.
#pragma once

#include "run_answers.h"

#include <string>
#include <vector>

namespace tabfunc::plot {

struct RunTables {
    std::vector<double> cubes;     // f1.txt: x³ on the construction grid
    std::vector<double> sines;     // f2.txt: sin x on it
    std::vector<double> combined;  // f3.txt: the two combined
    std::vector<double> resampled; // the last run's lines of Interpol.txt
    std::vector<double> line;      // approximation.txt: the fitted line
};

// Reads the run's files. A file that cannot be read, a line that is not
// "index value " and a file whose points or indices do not match the
// grids of `answers` (counted by the dialogue's own grid code) are refused
// (Refusal) with a message naming the file and the line.
RunTables read_run(const RunAnswers &answers);

} // namespace tabfunc::plot
