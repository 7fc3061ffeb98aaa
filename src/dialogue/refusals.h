// The words of every refusal of both programs, in one place: the layers
// below and tabfunc-plot report what is wrong as kinds and numbers
// (io/answers.h, table/problem.h, PlotProblem below), and this says it,
// with the answers as they were typed; and the words of the file layer's
// notes and errors.
#pragma once

#include "files/files.h"
#include "io/answers.h"
#include "table/problem.h"

#include <cstdint>
#include <string>
#include <utility>

namespace tabfunc {

// "the step of the function is -0.5; expected a positive number such as
// 0.1", and so on.
std::string refusal_text(const AnswerProblem &problem);

// The construction grid's three answers as typed, for a refusal of that
// grid to quote where a text is another number than the value read from
// it; nullptr names the value alone.
struct GridAnswers {
    const Decimal *begin = nullptr;
    const Decimal *end = nullptr;
    const Decimal *step = nullptr;
};

// "the grid from 0 to 1 by 1e-12 has 1000000000001 points; expected at most
// 2147483647 points: a larger step or a shorter interval", and so on.
std::string refusal_text(const TableProblem &problem, const GridAnswers &typed = {});

// What tabfunc-plot finds wrong: its command line, the answers, the run's
// files or gnuplot, as a kind and the figures its words need.
struct PlotProblem {
    enum class Kind {
        // The command line, for exit status 2.
        answer_count,   // `count` answers given
        image_name,     // `name` ends in no known format
        output_missing, // -o last
        output_twice,
        time_limit,     // --time-limit without a usable number
        unknown_option, // `name`
        // The answers.
        grid,        // `grid`, of the answers `typed`
        menu_choice, // `count`: the choice
        empty_grid,  // `begin`, `end`, `step`
        // The run's files, `name`.
        unreadable,    // `error`
        ends_early,    // after line `count`, where the run writes `lines`
        goes_on,       // after line `count`, where the run writes `lines`
        line_differs,  // line `count`: `found` (`goes_on`) where the run writes `wanted`
        too_small,     // `size` bytes, below `bound`, for `lines` lines (`appended`)
        too_large,     // `size` bytes, above `bound`, for `lines` lines
        too_few_lines, // `count` lines where the run appends `lines`
        // The picture, `name`.
        image_not_writable,   // `error`, before gnuplot runs
        picture_not_writable, // `error`
        gnuplot_missing,      // `found`: where to get it
        gnuplot_not_run,      // `error`
        gnuplot_too_slow,     // past `seconds`
        gnuplot_signal,       // `count`: the signal
        gnuplot_failed,       // `count`: its exit status; `found`: its first error line
        image_unreadable,     // `error`
        nothing_drawn,        // gnuplot wrote no byte
        not_png,              // `found`: the start of what it wrote
        not_svg,              // `found`: the start of what it wrote
        image_not_kept,       // `error`, once drawn
        no_memory,
        none, // nothing wrong (yet)
    };
    explicit PlotProblem(Kind k, std::string file = {}, int code = 0)
        : kind(k), name(std::move(file)), error(code) {}
    Kind kind;
    std::string name;
    int error = 0;
    std::string found, wanted;
    long long count = 0;
    long long lines = 0;        // the run's lines of that file
    bool in_last_block = false; // the lines compared are Interpol.txt's last block
    bool goes_on = false;       // the line found goes on beyond what is shown
    bool appended = false;      // the file is appended to, not written
    std::uint64_t size = 0, bound = 0;
    double begin = 0, end = 0, step = 0, seconds = 0;
    TableProblem grid{TableProblem::Kind::too_many_points};
    Decimal typed[3] = {}; // begin, end and step as typed

    // A problem of the command line, which ends the run with status 2.
    bool of_usage() const { return kind <= Kind::unknown_option; }
};

// "-o is given twice; expected one image name", "f1.txt, line 2: ...",
// "gnuplot was not found; install it (Debian: gnuplot-nox)", and so on.
std::string refusal_text(const PlotProblem &problem);

// What the file layer tells on its way: "waiting for another run of the
// program to finish writing Interpol.txt", and so on.
std::string note_text(const files::Note &note);

// Why a file cannot be written, after "cannot write NAME: ": the
// program's own words for its codes (a lock held past its deadline), the
// system's otherwise.
std::string file_error_text(int error);

// Has the layers below speak in these words: notes told on standard error,
// file errors worded by file_error_text.
void speak_in_these_words();

} // namespace tabfunc
