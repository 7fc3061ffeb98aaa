#include "dialogue/refusals.h"

#include "io/errors.h"
#include "io/message_text.h"
#include "io/textout.h"
#include "platform/platform.h"
#include "text/numtext.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace tabfunc {

namespace {

// How each answer is named in a message.
const char *answer_words(AnswerName name) {
    switch (name) {
    case AnswerName::begin:
        return "the beginning of the function";
    case AnswerName::end:
        return "the end of the function";
    case AnswerName::step:
        return "the step of the function";
    case AnswerName::choice:
        return "the menu choice";
    case AnswerName::new_step:
        return "the new step";
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return "the answer";
}

// A point count for a message, a whole number: the count of the grid, the
// stored quotient truncated (every double from 2^53 on is whole already).
// One beyond the double range was stored as infinity.
std::string count_text(const TableProblem &p) {
    // An infinity has no digits to print, so a bound stands in for the count, and far_beyond picks
    // the larger one.
    if (std::isinf(p.points))
        return p.far_beyond ? "more than 1.8e308" : "more than 1.79e308";
    // The stored quotient may carry a fraction: 11.7 is reported as 11 points.
    return shortest_text(std::trunc(p.points));
}

} // namespace

std::string refusal_text(const AnswerProblem &p) {
    const std::string what = answer_words(p.name);
    // A new step must be positive, so its messages ask for a positive number where the others
    // accept a number of either sign.
    const bool new_step = p.name == AnswerName::new_step;
    using Kind = AnswerProblem::Kind;
    switch (p.kind) {
    case Kind::unreadable:
        return "cannot read standard input: " + platform::error_text(p.error);
    case Kind::missing:
        if (p.name == AnswerName::choice)
            return what + " is missing: the input ended; expected 1, 2, 3 or 4";
        return what + " is missing: the input ended; expected a " +
               (new_step ? "positive number" : "number");
    case Kind::not_a_number:
        return what + " is not a number; expected " +
               (new_step ? "a positive number such as 0.25"
                         : "a decimal number such as 0.5 or -2e3");
    case Kind::beyond_range:
        // The wording calls the new step negative without testing its sign here, so it holds only
        // if this kind is reported for negative new steps alone.
        if (new_step)
            return what + ", " + quoted(p.answer.typed) +
                   ", is beyond the range of double and negative; expected a positive number "
                   "such as 0.25";
        return what + " is beyond the range of double; expected a number of magnitude below "
                      "1.8e308";
    case Kind::not_positive:
        return answer_is(what, p.answer.value, &p.answer.typed) +
               "; expected a positive number such as 0.1";
    }
    return what + " cannot be used";
}

std::string refusal_text(const TableProblem &p, const GridAnswers &typed) {
    using Kind = TableProblem::Kind;
    // A step text carried by the problem itself wins. Otherwise a new grid gets nullptr, because
    // `typed` describes the construction grid and would quote the wrong answer.
    const Decimal *step = p.step_typed ? &p.typed_step : p.new_grid ? nullptr : typed.step;
    switch (p.kind) {
    case Kind::too_many_points:
        // The ends follow the same rule: typed texts are passed only for the construction grid.
        // The limit is spelled out in the message, so a change of the limit has to be made here
        // too.
        return std::string(p.new_grid ? "the new grid" : "the grid") + " from " +
               as_typed(p.lo, p.new_grid ? nullptr : typed.begin) + " to " +
               as_typed(p.hi, p.new_grid ? nullptr : typed.end) + " by " + as_typed(p.step, step) +
               " has " + count_text(p) +
               " points; expected at most 2147483647 points: a larger step or a shorter interval";
    case Kind::step_not_positive:
        return answer_is("the new step", p.step, step) +
               "; expected a positive number such as 0.25";
    case Kind::no_memory:
        return "not enough memory for the tables of " + std::to_string(p.count) +
               " points; expected a larger step or a shorter interval";
    case Kind::no_disk_space:
        return "not enough disk space for the files of " + points_text(p.count) +
               ": they need at least " + bytes_text(p.needed) + " where " +
               bytes_text(p.available) + " are free; expected a larger step or a shorter interval";
    }
    return "the tables cannot be made";
}

namespace {

constexpr std::string_view line_end = platform::text_line_end;

const char *const other_answers = "were the files made with other answers?";

// A line of a file as a message shows it, in quotes: any byte that does
// not show (a carriage return, a byte-order mark) escaped; its line end
// left out when it is the platform's, and otherwise told; one shown only
// in part, as going on.
std::string shown_line(std::string_view line, bool goes_on = false) {
    std::string shown = "\"";
    if (goes_on) {
        shown.append(escaped(line.substr(0, 32))).append("...\" (the line goes on)");
    } else if (line.size() >= line_end.size() &&
               line.substr(line.size() - line_end.size()) == line_end) {
        shown.append(quoted(line.substr(0, line.size() - line_end.size()))).append("\"");
    } else if (!line.empty() && line.back() == '\n') { // CR LF wanted, LF found
        shown.append(quoted(line.substr(0, line.size() - 1)))
            .append("\" (its line end without CR)");
    } else {
        shown.append(quoted(line)).append("\" (no line end)");
    }
    return shown;
}

// Where in the file the lines compared are.
std::string where_text(const PlotProblem &p) {
    return p.in_last_block ? " of the last run's " + points_text(p.lines) + " at the file's end"
                           : "";
}

std::string image_expected(int error) {
    return error == EISDIR || error == platform::not_a_regular_file
               ? "; expected the name of a regular file, or of none yet"
               : "; expected a directory where files can be made";
}

} // namespace

std::string refusal_text(const PlotProblem &p) {
    using Kind = PlotProblem::Kind;
    const std::string &name = p.name;
    const std::string of_the_run = ", where the run of these answers writes ";
    switch (p.kind) {
    case Kind::answer_count:
        return "expected the five answers BEGIN END STEP CHOICE NEWSTEP, got " +
               std::to_string(p.count) + "; see tabfunc-plot --help";
    case Kind::image_name:
        return "the image name " + quoted(name) +
               " ends neither in .png, .svg nor .json; expected a name such as run.png, "
               "run.svg or run.json";
    case Kind::output_missing:
        return "-o needs a file name; expected -o FILE";
    case Kind::output_twice:
        return "-o is given twice; expected one image name";
    case Kind::time_limit:
        return "--time-limit needs a number of seconds above 0 and below 1e6; "
               "expected --time-limit 60";
    case Kind::unknown_option:
        return "unknown option " + quoted(name) +
               "; expected -o FILE, --time-limit SECONDS, --help or --version";
    case Kind::grid:
        return refusal_text(p.grid, {&p.typed[0], &p.typed[1], &p.typed[2]});
    case Kind::menu_choice:
        return "the menu choice is " + std::to_string(p.count) +
               ": the dialogue answers it with NOOOOO and makes no combined table; "
               "expected 1, 2, 3 or 4";
    case Kind::empty_grid:
        return "the grid from " + shortest_text(p.begin) + " to " + shortest_text(p.end) + " by " +
               shortest_text(p.step) +
               " has no points, so the run's tables are empty; expected an end at or above the "
               "beginning";
    case Kind::unreadable:
        return "cannot read " + name + ": " + files::error_text(p.error) +
               "; expected the files of a run of tabfunc in the working directory";
    case Kind::ends_early:
        return name + " ends after line " + std::to_string(p.count) + where_text(p) + of_the_run +
               points_text(p.lines) + "; " + other_answers;
    case Kind::goes_on:
        return name + " goes on after line " + std::to_string(p.count) + where_text(p) +
               of_the_run + points_text(p.lines) + "; " + other_answers;
    case Kind::line_differs:
        return name + ", line " + std::to_string(p.count) + where_text(p) + ": " +
               shown_line(p.found, p.goes_on) + " where the run of these answers writes " +
               shown_line(p.wanted) + "; " + other_answers;
    case Kind::too_small:
    case Kind::too_large:
        return name + " holds " + bytes_text(p.size) +
               (p.kind == Kind::too_small ? ", fewer than the " : ", more than the ") +
               bytes_text(p.bound) + (p.kind == Kind::too_small ? " at least" : " at most") +
               " of the " + points_text(p.lines) + " that the run of these answers " +
               (p.appended ? "appends" : "writes") + "; " + other_answers;
    case Kind::too_few_lines:
        return name + " holds " + std::to_string(p.count) + (p.count == 1 ? " line" : " lines") +
               ", fewer than the " + points_text(p.lines) +
               " that the run of these answers appends; " + other_answers;
    case Kind::image_not_writable:
        return "cannot write the image " + quoted(name) + ": " + file_error_text(p.error) +
               image_expected(p.error);
    case Kind::picture_not_writable:
        return "cannot write the picture " + quoted(name) + ": " + file_error_text(p.error) +
               image_expected(p.error);
    case Kind::gnuplot_missing:
        return "gnuplot was not found; install it (" + p.found + ")";
    case Kind::gnuplot_not_run:
        return "gnuplot could not be run: " + platform::error_text(p.error);
    case Kind::gnuplot_too_slow: {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", p.seconds);
        return std::string("gnuplot was still drawing after ") + limit +
               " s and was stopped; no image was written; expected a larger --time-limit on a "
               "very slow machine";
    }
    case Kind::gnuplot_signal:
        return "gnuplot was ended by signal " + std::to_string(p.count) + "; no image was written";
    case Kind::gnuplot_failed:
        return "gnuplot failed (exit status " + std::to_string(p.count) + ")" +
               (p.found.empty() ? std::string() : ": " + escaped(p.found)) +
               "; no image was written";
    case Kind::image_unreadable:
        return "cannot read the image back: " + platform::error_text(p.error);
    case Kind::nothing_drawn:
        return "gnuplot ended without writing the image; no image was written";
    case Kind::not_png:
    case Kind::not_svg:
        return std::string("gnuplot wrote no ") + (p.kind == Kind::not_png ? "PNG" : "SVG") +
               " image (its output begins \"" + quoted(p.found.substr(0, 16)) +
               "\"); no image was written";
    case Kind::image_not_kept:
        return "cannot write the image " + quoted(name) + ": " + file_error_text(p.error);
    case Kind::no_memory:
        return "not enough memory for the run's tables; expected a smaller run";
    case Kind::none:
        break;
    }
    return "the run cannot be drawn";
}

std::string note_text(const files::Note &note) {
    using Kind = files::Note::Kind;
    const std::string &name = note.name;
    switch (note.kind) {
    case Kind::waiting_for_history:
        return "waiting for another run of the program to finish writing " + name;
    case Kind::waiting_for_lock:
        return "waiting for another program to release its lock on " + name +
               "; Ctrl-C stops this run and leaves " + name + " as it is";
    case Kind::kept_copy_not_ours:
        return "left " + note.detail + " alone: it is not a kept copy of " + name +
               " that this user's runs made";
    case Kind::kept_copy_of_another:
        return "left " + note.detail +
               " alone: it keeps an earlier version of another file than "
               "the " +
               name + " there now";
    case Kind::bits_not_kept:
        return name + " was written without its " + note.detail +
               (note.detail.find(" and ") != std::string::npos ? " bits" : " bit") +
               ", which this user may not set";
    }
    return name;
}

std::string file_error_text(int error) {
    if (error == platform::lock_timed_out) {
        return "another program held it locked for longer than TABFUNC_LOCK_TIMEOUT allows (" +
               shortest_text(files::lock_timeout()) +
               " s); expected the lock released sooner, or a longer TABFUNC_LOCK_TIMEOUT";
    }
    return files::error_text(error);
}

void speak_in_these_words() {
    files::set_note_teller([](const files::Note &note) { tell(note_text(note)); });
    TextOut::set_error_words(file_error_text);
}

} // namespace tabfunc
