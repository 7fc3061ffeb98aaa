// tabfunc-plot's report on standard output: the run, the error of its
// resampling against the exact function with its classical bound, the
// fit, and what the picture leaves out.
#pragma once

#include "figures.h"
#include "picture.h"
#include "run_answers.h"

#include <string>

namespace tabfunc::plot {

// The report's text, each line ending with a line end; `image` is the
// picture's file name.
std::string report(const RunAnswers &answers, const Picture &picture,
                   const ResamplingFigures &resampling, const FitFigures &fit,
                   const std::string &image);

} // namespace tabfunc::plot
