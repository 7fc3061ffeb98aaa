// The picture of a run, drawn by gnuplot: the script with its data, and
// running gnuplot so that a failed drawing never leaves an image behind.
#pragma once

#include "decimate.h"

#include <string>
#include <vector>

namespace tabfunc::plot {

enum class ImageFormat { png, svg };

// Pixel columns a series is decimated to: at least the plot area's width.
inline constexpr int picture_columns = 1000;

// One series: its legend text (UTF-8, it names the series' file) and what
// is drawn of it.
struct Series {
    std::string title;
    Drawn drawn;
};

struct Picture {
    std::string title;
    double x_lo = 0;
    double x_hi = 0;
    // Top panel: x³ (left axis) and sin x (right axis).
    std::string top_title;
    Series cubes;
    Series sines;
    // Bottom panel.
    std::string bottom_title;
    Series combined;  // as points
    Series resampled; // as markers joined by a line
    Series line;      // the least-squares line
    Series exact;     // thin dashed curve
};

// The gnuplot script, data included, that draws `picture` on standard
// output as a PNG (cairo's terminal when gnuplot has it) or an SVG.
std::string gnuplot_script(const Picture &picture, ImageFormat format);

// Runs gnuplot on `script`, its image going to a new file beside `output`
// that is renamed to `output` only when gnuplot has succeeded, and removed
// otherwise. Refusal when gnuplot is missing, fails or the image cannot
// be written.
void draw_with_gnuplot(const std::string &script, const std::string &output);

// The line of gnuplot's standard error that tells its first error.
std::string first_error_line(const std::string &errors);

} // namespace tabfunc::plot
