// The files a run of the dialogue leaves in the working directory, held
// against the run of the given answers: tabfunc-plot computes that run
// itself, with the dialogue's own numerics, and believes a file only when
// its text is, byte for byte, what the run writes.
#pragma once

#include "run_answers.h"

#include <vector>

namespace tabfunc::plot {

// The run's tables, each value as its file shows it (six significant
// digits).
struct RunTables {
    std::vector<double> cubes;     // f1.txt: x³ on the construction grid
    std::vector<double> sines;     // f2.txt: sin x on it
    std::vector<double> combined;  // f3.txt: the two combined
    std::vector<double> resampled; // the last run's lines of Interpol.txt
    std::vector<double> line;      // approximation.txt: the fitted line
};

// Computes the run of `answers` and reads its files: f1.txt, f2.txt,
// f3.txt and approximation.txt must hold exactly the run's tables, and
// Interpol.txt must end with exactly the run's block of lines, on lines of
// their own. Refused (Refusal), naming the file and its first line that
// differs, for a file that cannot be read, is not a regular file, is
// larger than the run's text or differs from it.
RunTables read_run(const RunAnswers &answers);

} // namespace tabfunc::plot
