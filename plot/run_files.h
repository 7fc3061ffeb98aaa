// The files a run of the dialogue leaves in the working directory, held
// against the run of the given answers: tabfunc-plot computes that run
// itself, with the dialogue's own numerics, and believes a file only when
// its text is, byte for byte, what the run writes.
#pragma once

#include "decimate.h"
#include "run_answers.h"
#include "table/numerics.h"

#include <vector>

namespace tabfunc::plot {

// What the picture and the report need of the run. Of its tables only the
// combined one is kept, once x³ and sin x are checked and drawn; the
// resampled values and the line's are worked out from it where needed,
// so that tabfunc-plot holds less than the dialogue itself did.
struct RunTables {
    Drawn cubes;                          // f1.txt: x³ on the construction grid, drawn
    Drawn sines;                          // f2.txt: sin x on it, drawn
    Drawn combined;                       // f3.txt: the two combined, drawn
    std::vector<double> combined_values;  // released once resampled
    std::vector<double> resampled_values; // Interpol.txt's last block
    Line line;                            // approximation.txt: the fitted line
    std::vector<double> fitted_values;    // and its values

    // The resampled value at each point of the new grid: the last run's
    // block of Interpol.txt.
    Values resampled() const;
    // The line's value there: approximation.txt.
    Values fitted() const;
};

// Computes the run of `answers` and reads its files: f1.txt, f2.txt,
// f3.txt and approximation.txt must hold exactly the run's tables, and
// Interpol.txt must end with exactly the run's block of lines, on lines of
// their own. Refused (PlotProblem), naming the file and its first line that
// differs (its line end and a byte-order mark made visible), for a file
// that cannot be read, is not a regular file, is larger or smaller than
// the run's text or differs from it: a file of the wrong size, or missing,
// before any table is made; and tables whose memory the system has not.
RunTables read_run(const RunAnswers &answers);

} // namespace tabfunc::plot
