// Running gnuplot on a picture's script, so that a failed drawing never
// leaves an image behind.
#pragma once

#include <string>

namespace tabfunc::plot {

// Runs gnuplot on `script`, its image going to a new file beside `output`
// that is renamed to `output` only when gnuplot has succeeded, and removed
// otherwise. Refusal when gnuplot is missing, fails or the image cannot
// be written.
void draw_with_gnuplot(const std::string &script, const std::string &output);

// The line of gnuplot's standard error that tells its first error.
std::string first_error_line(const std::string &errors);

} // namespace tabfunc::plot
