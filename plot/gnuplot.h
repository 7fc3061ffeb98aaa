// Writing the picture: gnuplot run on its script, or its series as JSON,
// so that a failed drawing never leaves an image behind.
#pragma once

#include "picture.h"

#include <string>

namespace tabfunc::plot {

// Runs gnuplot on `script`, its image going to a new file beside `output`
// that is renamed to `output` only when gnuplot has succeeded and the
// file begins as an image of `format` does, and removed otherwise, also
// when a signal ends tabfunc-plot meanwhile. A PlotProblem when gnuplot is
// missing, fails, writes no image, runs longer than `time_limit` seconds
// (it is stopped), or the image cannot be written.
void draw_with_gnuplot(const std::string &script, ImageFormat format, const std::string &output,
                       double time_limit);

// Writes `json` (picture_json) to a new file beside `output`, renamed to
// `output` once it is whole, and removed on a failure or when a signal
// ends tabfunc-plot meanwhile. A PlotProblem when it cannot be written.
void write_json_picture(const std::string &json, const std::string &output);

// The line of gnuplot's standard error that tells its first error.
std::string first_error_line(const std::string &errors);

} // namespace tabfunc::plot
